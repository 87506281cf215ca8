-- Message framing as the game server reads it: the payload's length as a 4-byte big-endian unsigned
-- integer, then the payload itself.
local bl_struct = require("bl_struct")

local frame = {
    HeaderSize = 4,
    -- The largest payload a 4-byte header can announce.
    MaxPayload = 0xFFFFFFFF,
}

function frame.Pack(payload)
    assert(type(payload) == "string", "frame.Pack needs a string payload")
    assert(#payload <= frame.MaxPayload, "frame.Pack: payload too long")
    return bl_struct.pack(">I", #payload) .. payload
end

-- The frame's payload at `pos` (default 1) and the position after it, or nil and a reason when `data` does
-- not hold a whole frame there yet (a stream reader keeps the bytes and waits for more).
function frame.Unpack(data, pos)
    pos = pos or 1
    if type(data) ~= "string" then
        return nil, "frame data must be a string, got " .. type(data)
    end
    if math.type(pos) ~= "integer" or pos < 1 then
        return nil, "frame position must be a positive integer"
    end
    if #data - pos + 1 < frame.HeaderSize then
        return nil, "incomplete header"
    end
    local length, payloadStart = bl_struct.unpack(">I", data, pos)
    if #data - payloadStart + 1 < length then
        return nil, string.format("incomplete payload: %d of %d bytes", #data - payloadStart + 1, length)
    end
    local payloadEnd = payloadStart + length - 1
    return data:sub(payloadStart, payloadEnd), payloadEnd + 1
end

-- The header bytes in hex, for log lines: "00 00 00 2A".
function frame.HeaderHex(packed)
    return (packed:sub(1, frame.HeaderSize):gsub(".", function(c)
        return string.format("%02X ", c:byte())
    end):gsub(" $", ""))
end

return frame
