-- A short session with the game server: connect, a few spins, a drop that the server causes on request
-- ('C'), a reconnect from the closed callback, more spins, then the connection is disposed. Requests and
-- answers are frames ("Common.Tools.frame"); the host connection encrypts them when the deployment has
-- keys. One spin is in flight at a time, so every answer belongs to the last request.
local cjson = require("cjson.safe")
local frame = require("Common.Tools.frame")

local net = {
    -- "host:port" of the game server; the run command sets it. Without it the game stays offline.
    AddressVariable = "REELSHELL_SAMPLE_GAME_SERVER",
    SpinsBeforeDrop = 3,
    SpinsAfterReconnect = 2,
    Bet = 5,
    -- Heartbeat: after this many ms without traffic, up to this many unanswered beats.
    TickIntervalMs = 1000,
    TickCount = 6,
    -- A session that has not finished after this many frames gives up (a server that went silent).
    GiveUpAfterFrames = 900,
    -- Called with the reels and the win of every spin the server answers, when set.
    OnSpin = nil,
}

local session = nil

local function log(text)
    print("sample net: " .. text)
end

-- "127.0.0.1:7000" -> "127.0.0.1", 7000; nil and a reason for anything else.
function net.ParseAddress(text)
    if type(text) ~= "string" then
        return nil, "no address"
    end
    local host, port = text:match("^([%w%.%-]+):(%d+)$")
    port = tonumber(port)
    if host == nil or port == nil or port < 1 or port > 65535 then
        return nil, "malformed address '" .. text .. "'"
    end
    return host, port
end

local function send(command)
    session.connection:SendMessage(frame.Pack(command))
end

-- Logs the outcome at once; the connection is disposed at the next frame, outside its own callbacks.
local function finish(reason)
    local s = session
    if s == nil or s.state == "done" then
        return
    end
    s.state = "done"
    log(string.format("session over (%s): %d spin(s), %d reconnect(s), %d heartbeat answer(s)", reason, s.spins,
        s.reconnects, s.pongs))
end

local function dispose()
    local s = session
    session = nil
    Framework.Network.NetworkManager.Instance:DisposeSocket(s.connection)
    log("connection disposed")
end

local function nextStep()
    local s = session
    if s.state == "spinning" and s.spins >= net.SpinsBeforeDrop then
        s.state = "dropping"
        log("asking the server to drop the connection")
        send("C")
        return
    end
    if s.state == "respinning" and s.spins >= net.SpinsBeforeDrop + net.SpinsAfterReconnect then
        finish("all spins played")
        return
    end
    send("S" .. tostring(net.Bet))
end

-- The server's answer to a spin: "R" and a JSON object with five reels, the bet and the win.
function net.DecodeSpin(payload)
    if type(payload) ~= "string" or payload:sub(1, 1) ~= "R" then
        return nil, "not a spin result"
    end
    local result, err = cjson.decode(payload:sub(2))
    if type(result) ~= "table" then
        return nil, "bad spin JSON: " .. tostring(err)
    end
    if type(result.reels) ~= "table" or #result.reels ~= 5 or type(result.bet) ~= "number" or
        type(result.win) ~= "number" then
        return nil, "incomplete spin result"
    end
    return result
end

local function onMessage(payload)
    local s = session
    if s == nil or s.state == "done" then
        return
    end
    local command = payload:sub(1, 1)
    if command == "P" then
        s.pongs = s.pongs + 1
        return
    end
    local result, err = net.DecodeSpin(payload)
    if result == nil then
        log(string.format("unexpected message (%d bytes): %s", #payload, err))
        return
    end
    s.spins = s.spins + 1
    -- JSON numbers decode as floats: written as integers, as the server sent them.
    local reels = {}
    for i = 1, #result.reels do
        reels[i] = tostring(math.tointeger(result.reels[i]) or result.reels[i])
    end
    log(string.format("spin %d: reels %s, bet %s, win %s", s.spins, table.concat(reels, " "),
        tostring(math.tointeger(result.bet) or result.bet), tostring(math.tointeger(result.win) or result.win)))
    if net.OnSpin ~= nil then
        net.OnSpin(reels, result.win)
    end
    nextStep()
end

local function onConnect(_, result, msg)
    local s = session
    if s == nil or s.state == "done" then
        return
    end
    log(string.format("connected (%d, %s)", result, tostring(msg)))
    if s.state == "connecting" then
        s.state = "spinning"
    elseif s.state == "reconnecting" then
        s.state = "respinning"
    end
    nextStep()
end

local function onClosed(_, result, msg)
    local s = session
    if s == nil or s.state == "done" then
        return
    end
    log(string.format("closed (%d, %s)", result, tostring(msg)))
    if s.state == "dropping" then
        s.state = "reconnecting"
        s.reconnects = s.reconnects + 1
        log("reconnecting")
        s.connection:Connect()
        return
    end
    finish("connection lost")
end

-- Starts the session when the address variable is set; true when it started.
function net.Start()
    local address = os.getenv(net.AddressVariable)
    -- Offline is the normal case (no server in this run): nothing to say about it.
    if address == nil or address == "" then
        return false
    end
    local host, port = net.ParseAddress(address)
    if host == nil then
        log("not connecting: " .. port)
        return false
    end
    local connection = Framework.Network.NetworkManager.Instance:CreateConnection()
    session = { connection = connection, state = "connecting", spins = 0, reconnects = 0, pongs = 0, frames = 0 }
    connection:SetHostPort(host, port)
    connection.OnConnect = onConnect
    connection.OnClosed = onClosed
    connection.ReceivePkgHandle = onMessage
    -- The heartbeat must be set before connecting: the connection encrypts it once the key has arrived.
    connection:SetTickMsgCopy(frame.Pack("P"))
    connection:SetTickParam(net.TickCount, net.TickIntervalMs)
    log(string.format("connecting to %s:%d", host, port))
    connection:Connect()
    return true
end

-- A frame listener: gives up on a session that takes too long.
-- A frame listener: disposes a finished session and gives up on one that takes too long.
function net.Update()
    if session == nil then
        return
    end
    if session.state == "done" then
        dispose()
        return
    end
    session.frames = session.frames + 1
    if session.frames >= net.GiveUpAfterFrames then
        finish("timed out in state " .. session.state)
    end
end

function net.Active()
    return session ~= nil
end

-- Ends the session now (the game quits or reboots).
function net.Stop(reason)
    if session == nil then
        return
    end
    finish(reason)
    dispose()
end

return net
