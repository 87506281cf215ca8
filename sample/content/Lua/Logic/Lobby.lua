-- Placeholder of the game-logic scripts.
print("sample Logic.Lobby: loaded")
return { bundle = "lua_logic.u" }
