-- One geolocation compliance check, as a game runs it before real-money play: a session, the device
-- profiled for it, then the player's location reported for it (GPS and radio cells, "AppData"); and one
-- identity-verification token. Results are logged; the token itself never is, only its public header.
local config = require("Common.GeovantConfig")

local compliance = {}

local StatusNames = {
    [0] = "Success", "Timeout", "Denied", "LocationUnavailable", "NotInitialized", "UnsupportedPlatform",
    "Error",
}

local function log(text)
    print("sample compliance: " .. text)
end

local function describe(result)
    return string.format("%s (native status %s): %s", StatusNames[result.StatusCode] or tostring(result.StatusCode),
        tostring(result.nativeStatus), tostring(result.message))
end

-- RFC 4648 section 5 without padding, for the token's header; nil for anything else.
local Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
function compliance.DecodeBase64Url(text)
    if type(text) ~= "string" or text:find("[^%w%-_]") or #text % 4 == 1 then
        return nil
    end
    local bits, count, out = 0, 0, {}
    for i = 1, #text do
        bits = (bits << 6) | (Alphabet:find(text:sub(i, i), 1, true) - 1)
        count = count + 6
        if count >= 8 then
            count = count - 8
            out[#out + 1] = string.char((bits >> count) & 0xff)
        end
    end
    return table.concat(out)
end

-- A token for the configured player; logs its shape and header, never the token.
function compliance.MakeToken(userId)
    local ok, token = pcall(Kyc.GenerateToken, userId)
    if not ok then
        log("no identity token: " .. tostring(token):match("[^\n]*"))
        return nil
    end
    local header, key, iv, body, tag = token:match("^([%w_-]+)%.([%w_-]*)%.([%w_-]+)%.([%w_-]*)%.([%w_-]+)$")
    if header == nil or key ~= "" then
        log("identity token is not a compact JWE with direct key agreement")
        return nil
    end
    log(string.format("identity token for %s: %d characters, header %s, %d-byte IV, %d-byte tag", userId,
        #token, tostring(compliance.DecodeBase64Url(header)), #compliance.DecodeBase64Url(iv),
        #compliance.DecodeBase64Url(tag)))
    return token
end

-- Starts the check; the token follows its end. False where scripts have no compliance facility.
function compliance.Start()
    local found, manager = pcall(function()
        return Geovant.GeovantManager
    end)
    if not found or manager == nil then
        return false
    end
    manager.Init(config.OrgId, config.ProfilingDomain, config.Html5Endpoint, config.ConsentDomain,
        config.ToolkitJsUrl, config.AppId, config.AppDataDomain)
    local session = manager.NewSessionId()
    local onAppLocation
    local function onProfile(result)
        if result.sessionId ~= session then
            return
        end
        manager.RemoveProfileListener(onProfile)
        log("device profiling " .. describe(result))
        manager.AddAppLocationListener(onAppLocation)
        manager.SubmitAppLocation(session)
    end
    onAppLocation = function(result)
        if result.sessionId ~= session then
            return
        end
        manager.RemoveAppLocationListener(onAppLocation)
        log("app location " .. describe(result))
        compliance.MakeToken(config.UserId)
    end
    manager.AddProfileListener(onProfile)
    log(string.format("session %s: location permission state %d, location service %s", session,
        manager.GetLocationPermissionState(), manager.IsLocationServiceEnabled() and "on" or "off"))
    manager.ProfileDevice(session)
    return true
end

return compliance
