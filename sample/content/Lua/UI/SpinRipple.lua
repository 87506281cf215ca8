-- A water ripple over the whole screen, spreading from the spin button, and a screenshot of it part-way:
-- a camera with the one-shot ripple effect is put up the first time it plays.
local SpinRipple = {
    Shot = "screens/ripple.png",
    -- Frames between the drop and the screenshot: the wave has travelled a third of the screen.
    ShotAfterFrames = 20,
    -- The spin button's centre as a point of the screen (0..1, from the bottom left).
    Point = Engine.Vector2(0.5, 0.2),
    controller = nil,
}

local function Controller()
    if SpinRipple.controller == nil then
        local go = Engine.GameObject("RippleCamera")
        go:AddComponent(zlua.typeof(Engine.Camera))
        local ripple = go:AddComponent(zlua.typeof(SimpleRippleEffectController))
        ripple.RefractionStrength = 0.3
        ripple.ReflectionStrength = 0.35
        SpinRipple.controller = ripple
    end
    return SpinRipple.controller
end

-- Plays the ripple from the next frame on (the frame of the call may be someone's screenshot);
-- `capture(name)` takes the screenshot `ShotAfterFrames` frames after the drop.
function SpinRipple.Play(event, capture)
    local startedAt = nil
    local function run(frameCount)
        if startedAt == nil then
            startedAt = frameCount
            local ok, err = pcall(function()
                Controller():Activate(SpinRipple.Point)
            end)
            if not ok then
                event.RemoveListener(run)
                print("sample SpinRipple: no ripple: " .. tostring(err))
                return
            end
            print("sample SpinRipple: a ripple from the spin button")
        elseif frameCount - startedAt >= SpinRipple.ShotAfterFrames then
            event.RemoveListener(run)
            capture(SpinRipple.Shot)
        end
    end
    event.AddListener(run)
end

return SpinRipple
