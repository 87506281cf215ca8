#!/usr/bin/env python3
"""Prints an RSA private key (PEM, read with the openssl command) in the XML key-value form of the client's
socket key setting: Modulus, Exponent, P, Q, DP, DQ, InverseQ, D, each Base64.

usage: scripts/rsa_key_xml.py KEY.pem
"""
import base64
import re
import subprocess
import sys

text = subprocess.run(["openssl", "rsa", "-in", sys.argv[1], "-text", "-noout"], check=True,
                      capture_output=True, text=True).stdout
fields, name = {}, None
for line in text.splitlines():
    head = re.match(r"^(\w+):\s*(.*)$", line)
    if head:
        name = head.group(1)
        number = re.match(r"(\d+) \(0x[0-9a-f]+\)", head.group(2))
        fields[name] = int(number.group(1)) if number else ""
    elif name and line.startswith(" ") and isinstance(fields.get(name), str):
        fields[name] += line.strip().replace(":", "")


def b64(value):
    n = value if isinstance(value, int) else int(value, 16)
    return base64.b64encode(n.to_bytes((n.bit_length() + 7) // 8, "big")).decode()


order = [("Modulus", "modulus"), ("Exponent", "publicExponent"), ("P", "prime1"), ("Q", "prime2"),
         ("DP", "exponent1"), ("DQ", "exponent2"), ("InverseQ", "coefficient"), ("D", "privateExponent")]
print("<RSAKeyValue>" + "".join(f"<{x}>{b64(fields[k])}</{x}>" for x, k in order) + "</RSAKeyValue>", end="")
