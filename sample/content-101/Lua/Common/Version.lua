-- Which sample content this is. Release 101 replaces this file (and only this one in lua_core.u), so a
-- run that boots package 100 against the sample CDN must download the new core bundle to print res=101.
return { content = "sample", bundle = "lua_core.u", res = 101 }
