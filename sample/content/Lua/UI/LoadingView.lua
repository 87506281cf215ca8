-- Placeholder of the interface scripts.
print("sample UI.LoadingView: loaded")
return { bundle = "lua_ui.u" }
