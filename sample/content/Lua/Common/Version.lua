-- Which sample content this is, for a log line and a quick check that the core bundle loaded.
return { content = "sample", bundle = "lua_core.u" }
