-- The sample as a bot, for load tests with `reelshell fleet`: with REELSHELL_SAMPLE_BOT set to a number of
-- spins per second, the game goes online at once (no reboot or compliance demonstration), spins at that
-- rate without end, one spin in flight at a time, and reconnects after a pause that doubles with every
-- failure when the server drops or refuses the connection. When a fleet started the client, the bot
-- reports its figures through Framework.FleetReport: connected, spins, reconnects, heartbeat answers and
-- connect failures.
local frame = require("Common.Tools.frame")
local net = require("Common.Tools.net")

local bot = {
    RateVariable = "REELSHELL_SAMPLE_BOT",
    -- Spins per second above this are refused: one spin waits for the answer of the last.
    MaxRate = 100,
    Bet = 1,
    TickIntervalMs = 1000,
    TickCount = 6,
    FirstRetrySeconds = 1,
    MaxRetrySeconds = 30,
    MaxOwed = 2,
    -- A progress line every this many spins; a line per spin would drown a fleet's logs.
    LogEverySpins = 100,
}

local session = nil

local function log(text)
    print("sample bot: " .. text)
end

-- The fleet's report, when a fleet started this client; nil otherwise (and where scripts lack the type).
local function Reporter()
    local ok, reporter = pcall(function()
        return Framework.FleetReport
    end)
    if ok and reporter ~= nil and reporter.Active then
        return reporter
    end
    return nil
end

local function report()
    local s = session
    if s == nil or s.reporter == nil then
        return
    end
    s.reporter.Set("connected", s.connected and 1 or 0)
    s.reporter.Set("spins", s.spins)
    s.reporter.Set("reconnects", s.reconnects)
    s.reporter.Set("heartbeat_answers", s.pongs)
    s.reporter.Set("connect_failures", s.connectFailures)
end

-- The rate the setting asks for: a number of spins per second above 0, or nil and a reason.
function bot.ParseRate(text)
    if text == nil or text == "" then
        return nil, "not set"
    end
    local rate = tonumber(text)
    if rate == nil or rate ~= rate or rate <= 0 or rate > bot.MaxRate then
        return nil, string.format("%s='%s' is no rate of spins per second from above 0 to %d",
            bot.RateVariable, text, bot.MaxRate)
    end
    return rate
end

-- The configured rate, or nil when the game is no bot (a bad setting is said once, and the game is none).
function bot.Rate()
    local text = os.getenv(bot.RateVariable)
    local rate, reason = bot.ParseRate(text)
    if rate == nil and text ~= nil and text ~= "" then
        log(reason)
    end
    return rate
end

local function send(command)
    session.connection:SendMessage(frame.Pack(command))
end

local function spin()
    local s = session
    s.inFlight = true
    s.owed = s.owed - 1
    send("S" .. tostring(bot.Bet))
end

local function onMessage(payload)
    local s = session
    if s == nil then
        return
    end
    if payload:sub(1, 1) == "P" then
        s.pongs = s.pongs + 1
        report()
        return
    end
    local result, err = net.DecodeSpin(payload)
    if result == nil then
        log(string.format("unexpected message (%d bytes): %s", #payload, err))
        return
    end
    s.inFlight = false
    s.spins = s.spins + 1
    if s.spins % bot.LogEverySpins == 0 then
        log(string.format("%d spin(s), %d reconnect(s), %d heartbeat answer(s)", s.spins, s.reconnects,
            s.pongs))
    end
    report()
end

local function onConnect(_, result, msg)
    local s = session
    if s == nil then
        return
    end
    s.connected = true
    s.retrySeconds = bot.FirstRetrySeconds
    if s.everConnected then
        s.reconnects = s.reconnects + 1
    end
    s.everConnected = true
    log(string.format("connected (%d, %s)", result, tostring(msg)))
    report()
end

local function onClosed(_, result, msg)
    local s = session
    if s == nil then
        return
    end
    if s.connected then
        log(string.format("closed (%d, %s); reconnecting in %g s", result, tostring(msg), s.retrySeconds))
    else
        s.connectFailures = s.connectFailures + 1
        if s.connectFailures == 1 or s.connectFailures % 10 == 0 then
            log(string.format("connect failed (%d, %s), %d time(s); retrying in %g s", result, tostring(msg),
                s.connectFailures, s.retrySeconds))
        end
    end
    s.connected = false
    s.inFlight = false
    s.retryIn = s.retrySeconds
    s.retrySeconds = math.min(s.retrySeconds * 2, bot.MaxRetrySeconds)
    report()
end

-- Starts the bot against "host:port"; true when it started.
function bot.Start(rate, address)
    local host, port = net.ParseAddress(address)
    if host == nil then
        log("not connecting: " .. port)
        return false
    end
    local connection = Framework.Network.NetworkManager.Instance:CreateConnection()
    session = {
        connection = connection, rate = rate, reporter = Reporter(), connected = false, everConnected = false,
        inFlight = false, owed = 0, spins = 0, reconnects = 0, pongs = 0, connectFailures = 0,
        retrySeconds = bot.FirstRetrySeconds, retryIn = nil,
    }
    connection:SetHostPort(host, port)
    connection.OnConnect = onConnect
    connection.OnClosed = onClosed
    connection.ReceivePkgHandle = onMessage
    connection:SetTickMsgCopy(frame.Pack("P"))
    connection:SetTickParam(bot.TickCount, bot.TickIntervalMs)
    log(string.format("spinning %g time(s) a second against %s:%d", rate, host, port))
    report()
    connection:Connect()
    return true
end

-- A frame listener: the next spin when its time has come, the reconnect when its pause is over.
function bot.Update(_, dt)
    local s = session
    if s == nil then
        return
    end
    if s.retryIn ~= nil then
        s.retryIn = s.retryIn - dt
        if s.retryIn <= 0 then
            s.retryIn = nil
            s.connection:Connect()
        end
        return
    end
    -- Spins owed at the rate, a few kept while one is in flight so that the rate holds on average; no
    -- more, so that a stall is not followed by a burst.
    s.owed = math.min(s.owed + dt * s.rate, bot.MaxOwed)
    if s.connected and not s.inFlight and s.owed >= 1 - 1e-9 then
        spin()
    end
end

function bot.Active()
    return session ~= nil
end

-- Ends the bot now (the game quits).
function bot.Stop(reason)
    local s = session
    if s == nil then
        return
    end
    s.connected = false
    report()
    log(string.format("stopped (%s): %d spin(s), %d reconnect(s), %d heartbeat answer(s), %d connect failure(s)",
        reason, s.spins, s.reconnects, s.pongs, s.connectFailures))
    session = nil
    Framework.Network.NetworkManager.Instance:DisposeSocket(s.connection)
end

return bot
