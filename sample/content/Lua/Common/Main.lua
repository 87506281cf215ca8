-- The sample game's entry module. The game host requires "Common.Main"; once the update run has ended it
-- calls GameMain.Start, and from then on it hands the application's events to GameMain (pause, quit, low
-- memory, a scene loaded) and every frame to "Common.Tools.event".
local Version = require("Common.Version")
local event = require("Common.Tools.event")
local settings = require("Common.Tools.settings")
local frame = require("Common.Tools.frame")
local net = require("Common.Tools.net")
local compliance = require("Common.Tools.compliance")
local services = require("Common.Tools.services")
local bot = require("Common.Tools.bot")

GameMain = {
    -- An option string as the server would send it, read at the start to show the parser.
    StartOptions = "music=false; volume=0.5; lines=40",
    -- Frames of the first domain after which the sample asks for a reboot, to show that path once.
    RebootAfterFrames = 120,
    -- Frames over which the update screen's bar is driven to full; it closes once the bar shows full.
    ProgressFrames = 20,
    -- The update screen's bar, whose shown fill the screenshots wait for.
    BarPath = "UIRoot/Layers/BootLayer/UILaunch/board/loading/loading",
    -- Screenshots of the update screen at half way and of the game's first screen, in the data directory.
    UpdateShot = "screens/update-50.png",
    GameShot = "screens/game.png",
    -- Frames the first screen shows before its screenshot, so that a spin or two have been answered.
    GameShotAfterFrames = 60,
    paused = false,
    rebootRequested = false,
    online = false,
}

-- Version.lua may be replaced by a later release; it may return a table or a single value.
local function Describe(value)
    if type(value) ~= "table" then
        return tostring(value)
    end
    local parts = {}
    for k, v in pairs(value) do
        if type(v) ~= "table" and type(v) ~= "function" then
            parts[#parts + 1] = tostring(k) .. "=" .. tostring(v)
        end
    end
    table.sort(parts)
    return table.concat(parts, ", ")
end

-- The settings go through the option parser, JSON and back, then travel as one framed message and are
-- read back; a native module that misbehaves fails the start loudly.
local function ShowNativeModules()
    local options = assert(settings.ParseOptions(GameMain.StartOptions))
    local merged = settings.Merge(options)
    local json = assert(settings.Encode(merged))
    local decoded = assert(settings.Decode(json))
    for k, v in pairs(merged) do
        assert(decoded[k] == v, "settings JSON does not read back: " .. tostring(k))
    end
    local packed = frame.Pack(json)
    local payload, nextPos = assert(frame.Unpack(packed))
    assert(payload == json and nextPos == #packed + 1, "the framed settings do not read back")
    return json, frame.HeaderHex(packed)
end

-- The host counts script domains: 1 for the first, one more after every reboot. Nothing inside a domain
-- survives a reboot, so only the host can tell a first run from a rebooted one. Nil while scripts cannot
-- read that count.
function GameMain.DomainGeneration()
    local ok, generation = pcall(function()
        return Framework.GLuaEnv.ResetGeneration
    end)
    if ok and type(generation) == "number" then
        return generation
    end
    return nil
end

-- The host's application and version values. Silent where scripts have no such types (a script test).
local function ShowHostInfo()
    local ok, line = pcall(function()
        local app, version = Framework.AppInfo, Framework.VersionManager
        return string.format(
            "sample GameMain: app %s (channel %s, %s, official %s, analytics %s), version %s, resources %s " ..
            "(package %s), server code %s", tostring(app.Identifier), tostring(app.Channel),
            tostring(app.ChannelName), tostring(app.IsOfficial), tostring(app.EnabledAnalytics),
            tostring(version.AppVersion), tostring(version.ResVersion), tostring(version.PackageResVersion),
            tostring(version.ServerCode))
    end)
    if ok then
        print(line)
    end
end

-- A screenshot at the end of this frame, where the host draws frames (a script test has no screen).
local function Capture(name)
    local ok, taken = pcall(function()
        return Engine.ScreenCapture.CaptureScreenshot(name)
    end)
    if ok and taken then
        print("sample GameMain: screenshot " .. name)
    end
end

-- The fill the update screen's bar shows; nil where scripts cannot read it.
local function ShownFill()
    local ok, fill = pcall(function()
        return Engine.GameObject.Find(GameMain.BarPath):GetComponent("Image").fillAmount
    end)
    return ok and fill or nil
end

-- The first screen, then its screenshot once it has shown for a while.
local function ShowGameScreen()
    local ok, screen = pcall(require, "UI.GameScreen")
    if not ok then
        print("sample GameMain: no game screen: " .. tostring(screen))
        return
    end
    screen.Show()
    local shownAt = nil
    local function shoot(frameCount)
        shownAt = shownAt or frameCount
        if frameCount - shownAt >= GameMain.GameShotAfterFrames then
            event.RemoveListener(shoot)
            Capture(GameMain.GameShot)
            -- Then a ripple from the spin button, with a screenshot of its own.
            local hasRipple, ripple = pcall(require, "UI.SpinRipple")
            if hasRipple then
                ripple.Play(event, Capture)
            else
                print("sample GameMain: no ripple: " .. tostring(ripple))
            end
        end
    end
    event.AddListener(shoot)
end

-- Drives the update screen's bar up to full over ProgressFrames frames, takes its screenshot when it
-- shows half, closes the screen once it shows full and puts up the game's first screen.
local function FinishUpdateScreen()
    local ok, screen = pcall(function()
        return Framework.UIUpdate.Instance
    end)
    if not ok or screen == nil then
        return
    end
    local half = false
    local function step(frameCount)
        local progress = math.min(1, frameCount / GameMain.ProgressFrames)
        screen:SetProgress(progress)
        local shown = ShownFill() or progress
        if shown >= 0.5 and not half then
            half = true
            Capture(GameMain.UpdateShot)
        end
        if shown >= 1 then
            event.RemoveListener(step)
            screen:Dispose()
            print(string.format("sample GameMain: update screen at 100%%, closed after %d frames", frameCount))
            ShowGameScreen()
        end
    end
    event.AddListener(step)
end

-- The game-server session, once per domain. The first domain is replaced by the reboot, so it plays
-- online only when it will not reboot.
local function GoOnline()
    if GameMain.online then
        return
    end
    GameMain.online = true
    net.Start()
end

local function LoadSceneFunction()
    return Engine.SceneManager.LoadScene
end

local function RequestRebootOnce(frameCount)
    if frameCount < GameMain.RebootAfterFrames then
        return
    end
    event.RemoveListener(RequestRebootOnce)
    local found, err = pcall(LoadSceneFunction)
    if not found then
        print("sample GameMain: reboot not available: " .. tostring(err))
        GoOnline()
        return
    end
    local generation = GameMain.DomainGeneration()
    if generation == nil then
        print("sample GameMain: reboot not available: scripts cannot read the host's domain generation")
        GoOnline()
        return
    end
    if generation > 1 then
        print(string.format("sample GameMain: domain %d, the reboot was shown already", generation))
        return
    end
    -- Nothing of this domain may outlive it, a connection's callbacks least of all.
    net.Stop("the scripts are reloaded")
    local ok, loadErr = pcall(function()
        Engine.SceneManager.LoadScene("Reboot")
    end)
    if not ok then
        print("sample GameMain: reboot not available: " .. tostring(loadErr))
        GoOnline()
        return
    end
    GameMain.rebootRequested = true
    print(string.format("sample GameMain: reboot requested after %d frames", frameCount))
end

-- As a bot (see Common.Tools.bot) the game goes online at once and stays so; nothing else of the
-- demonstration runs. Without a server address it idles.
local function StartBot(rate)
    event.AddListener(bot.Update)
    print(string.format("sample GameMain: started as a bot, %g spin(s) a second", rate))
    ShowHostInfo()
    FinishUpdateScreen()
    local address = os.getenv(net.AddressVariable)
    if address == nil or address == "" then
        print("sample GameMain: a bot without a game server (" .. net.AddressVariable .. ") idles")
        return
    end
    bot.Start(rate, address)
end

function GameMain.Start()
    local botRate = bot.Rate()
    if botRate ~= nil then
        StartBot(botRate)
        return
    end
    local json, header = ShowNativeModules()
    local hasScreen, screen = pcall(require, "UI.GameScreen")
    if hasScreen then
        net.OnSpin = screen.OnSpin
    end
    event.AddListener(RequestRebootOnce)
    event.AddListener(net.Update)
    print(string.format("sample GameMain: started (settings %s, framed behind header %s)", json, header))
    ShowHostInfo()
    FinishUpdateScreen()
    services.ListenForDeepLinks()
    event.AddListener(services.Update)
    if GameMain.DomainGeneration() ~= 1 then
        GoOnline()
        -- Once, in the domain that stays: a check's answers would not outlive a reboot.
        compliance.Start()
        services.Start()
    end
end

function GameMain.OnApplicationPause(paused)
    GameMain.paused = paused
    print(paused and "sample GameMain: paused" or "sample GameMain: resumed")
end

function GameMain.OnApplicationQuit()
    net.Stop("the game quits")
    bot.Stop("the game quits")
    print(string.format("sample GameMain: quit after %d frames", event.frame))
end

function GameMain.OnLowMemory()
    local before = collectgarbage("count")
    collectgarbage("collect")
    print(string.format("sample GameMain: low memory, script heap %.0f -> %.0f KiB", before,
        collectgarbage("count")))
end

function GameMain.OnLevelWasLoaded()
    print("sample GameMain: level loaded")
end

print("sample Common.Main: loaded (" .. Describe(Version) .. ")")
return GameMain
