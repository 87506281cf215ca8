-- Placeholder of the slot-engine scripts.
print("sample Engine.Board: loaded")
return { bundle = "lua_engine.u" }
