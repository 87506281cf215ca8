-- The frame hooks that the game host calls once the game has started: Update with the frame's delta and
-- unscaled delta (seconds), LateUpdate after every frame update, FixedUpdate with the physics step. The
-- module keeps the frame count and the game time, hands each frame to the listeners other modules add,
-- and writes one line every LogEvery frames (a line per frame would drown the log).
local event = {
    LogEvery = 60,
    frame = 0,
    time = 0,
    unscaledTime = 0,
    lateFrames = 0,
    fixedSteps = 0,
    fixedTime = 0,
}

-- Replaced, never changed in place, so that adding or removing a listener while the listeners run
-- leaves the running pass as it was.
local listeners = {}

-- fn(frame, dt) runs in every Update after the count has moved on. An error in it reaches the host,
-- which logs it; the count and the other modules go on in the next frame.
function event.AddListener(fn)
    assert(type(fn) == "function", "event.AddListener needs a function")
    local copy = table.move(listeners, 1, #listeners, 1, {})
    copy[#copy + 1] = fn
    listeners = copy
    return fn
end

function event.RemoveListener(fn)
    local copy = {}
    for i = 1, #listeners do
        if listeners[i] ~= fn then
            copy[#copy + 1] = listeners[i]
        end
    end
    listeners = copy
end

function event.Update(dt, unscaledDt)
    event.frame = event.frame + 1
    event.time = event.time + dt
    event.unscaledTime = event.unscaledTime + unscaledDt
    if event.frame % event.LogEvery == 0 then
        print(string.format("sample event: frame %d, %.2f s of game time, %d physics steps", event.frame,
            event.time, event.fixedSteps))
    end
    local current = listeners
    for i = 1, #current do
        current[i](event.frame, dt)
    end
end

function event.LateUpdate()
    event.lateFrames = event.lateFrames + 1
end

function event.FixedUpdate(fixedDt)
    event.fixedSteps = event.fixedSteps + 1
    event.fixedTime = event.fixedTime + fixedDt
end

return event
