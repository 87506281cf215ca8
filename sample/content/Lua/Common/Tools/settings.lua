-- The game's settings: a small table stored as JSON (cjson) and an option string in the "k=v;k=v" form
-- the server sends, read with an LPeg grammar. Both readers answer nil and a reason for bad text instead
-- of raising: the text comes from outside.
local cjson = require("cjson.safe")
local lpeg = require("lpeg")

local settings = {
    Defaults = { music = true, volume = 0.8, lines = 25, lang = "en" },
    -- Longer option strings are refused before parsing: nothing legitimate comes near it.
    MaxOptionText = 4096,
}

local C, Ct, P, R, S = lpeg.C, lpeg.Ct, lpeg.P, lpeg.R, lpeg.S
local blank = S(" \t") ^ 0
local key = C((R("az", "AZ", "09") + S("_.-")) ^ 1)
-- A value runs up to the next ";" and may be empty; blanks around it are not part of it.
local valueChar = 1 - S(";\r\n")
local value = C((valueChar - S(" \t") + (S(" \t") ^ 1 * (valueChar - S(" \t")))) ^ 0)
local pair = Ct(blank * key * blank * "=" * blank * value * blank)
-- Pairs separated by ";", an optional ";" at the end, nothing else: the whole text must match.
local optionText = Ct((pair * (P(";") * pair) ^ 0 * P(";") ^ -1) ^ -1) * -1

local function typed(text)
    if text == "true" then
        return true
    elseif text == "false" then
        return false
    end
    local number = tonumber(text)
    -- Only plain decimal numbers count as numbers: "0x10" or "inf" stay text.
    if number ~= nil and text:match("^%-?%d+%.?%d*$") then
        return number
    end
    return text
end

-- "music=false; volume=0.5" -> { music = false, volume = 0.5 }; a later key replaces an earlier one.
function settings.ParseOptions(text)
    if type(text) ~= "string" then
        return nil, "option text must be a string, got " .. type(text)
    end
    if #text > settings.MaxOptionText then
        return nil, string.format("option text too long (%d bytes)", #text)
    end
    local entries = optionText:match(text)
    if entries == nil then
        return nil, "malformed option text"
    end
    local options = {}
    for i = 1, #entries do
        options[entries[i][1]] = typed(entries[i][2])
    end
    return options
end

-- The defaults with the options laid over them; unknown keys are kept too.
function settings.Merge(options)
    local merged = {}
    for k, v in pairs(settings.Defaults) do
        merged[k] = v
    end
    for k, v in pairs(options or {}) do
        merged[k] = v
    end
    return merged
end

function settings.Encode(values)
    return cjson.encode(values)
end

-- A settings table from JSON text, or nil and a reason (bad JSON, or JSON that is not an object).
function settings.Decode(text)
    if type(text) ~= "string" then
        return nil, "settings text must be a string, got " .. type(text)
    end
    local values, err = cjson.decode(text)
    if values == nil then
        return nil, "bad settings JSON: " .. tostring(err)
    end
    if type(values) ~= "table" then
        return nil, "settings JSON must be an object, got " .. type(values)
    end
    return values
end

return settings
