#!/usr/bin/env bash
# Serves a CDN tree with nginx on loopback, in the foreground, until stopped:
#   scripts/serve-cdn.sh ROOT_DIR PORT WORK_DIR
# ROOT_DIR holds the tree ("Android/version.json", ...); WORK_DIR receives nginx's config, logs and
# temporary files. Byte ranges work out of the box, as a CDN's do.
set -euo pipefail

root="$(cd "$1" && pwd)"
port="$2"
work="$3"
mkdir -p "$work"
work="$(cd "$work" && pwd)"

cat >"$work/nginx.conf" <<CONF
daemon off;
master_process off;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/error.log warn;
events { worker_connections 256; }
http {
    access_log off;
    client_body_temp_path $work/client_body;
    proxy_temp_path $work/proxy;
    fastcgi_temp_path $work/fastcgi;
    uwsgi_temp_path $work/uwsgi;
    scgi_temp_path $work/scgi;
    types { application/json json; text/plain txt; application/octet-stream u; }
    default_type application/octet-stream;
    server {
        listen 127.0.0.1:$port;
        root $root;
    }
}
CONF
exec nginx -p "$work" -c "$work/nginx.conf"
