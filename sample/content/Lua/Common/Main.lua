-- The sample game's entry module: a placeholder until the sample scripts arrive. The game host requires
-- "Common.Main" and calls GameMain.Start, so this only has to load and say so.
local Main = {}

function Main.Start()
    print("sample Common.Main: started")
end

print("sample Common.Main: loaded")
return Main
