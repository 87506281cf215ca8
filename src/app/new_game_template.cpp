/*
 * Holds the files of a new game as string literals compiled into the program, so that creating a
 * game reads no template from disk. Each text is paired with its relative path in one constant
 * table; Files hands out a view of that table, and NewGameCommand::Write goes through it in order.
 * The texts depend on each other by name: module names, folders and version numbers recur in the
 * README, the layout, the scripts and the package, so a change in one has to be followed through
 * the others.
 */
#include "app/new_game_template.h"

#include <array>

namespace App {
namespace {

// The raw string ends only at the delimiter with "file" in it, so the text may hold quotes,
// backticks and parentheses unescaped. It starts right after the opening parenthesis, or the
// written file would begin with a blank line. The folder types/ and the font that the text
// mentions are not in the table below; NewGameCommand::Write adds them in later steps. The packing
// example uses app version 1.0.0, the same as app_version in deploy.json, and resource version 2,
// one above the 1 in res_version.txt.
constexpr std::string_view kReadmeMd = R"file(# A reelshell game

`content/` holds the game: its Lua modules under `content/Lua/` (the module `Common.Main` is
`content/Lua/Common/Main.lua`) and its assets beside them (`content/Fonts/DejaVuSans.ttf` draws the
texts). `package/` is the app package that boots it and `layout.json` says which files go into which
bundle of a release. `types/` holds the editor annotations of
every host type the scripts may use (`.luarc.json` points the Lua language server at them).

## The loop

Run the game straight from the content folder; every save reloads it:

```sh
reelshell --package package --data /tmp/mygame-data --content content --watch --console
```

- Change the text `GREETING` in `content/Lua/Common/Main.lua` and save: the game reboots with the new
  text within a moment (watch the log line "game: started: ...").
- `--watch=modules` reloads only the saved modules in place: a module keeps its table, its fields start
  afresh and its `on_reload` function runs. Anything else (an asset, a module that is no table) reboots.
- A save with a syntax error is reported with its file and line; the game keeps running the old code.
- The `>` prompt runs Lua in the running game: `GameMain`, `require("Common.Tools.event").frame`,
  `Framework.AppInfo.Identifier`.
  Ctrl-C stops a chunk that loops, Ctrl-D quits. `--console-socket /tmp/mygame.sock` offers the same
  prompt to another terminal: `reelshell attach /tmp/mygame.sock`.
- `reelshell api --lua-annotations types` writes the annotations again after a shell update.

## A release

`reelpack --content content --layout layout.json --out cdn --res-version 2 --app-version 1.0.0 --package
package` packs the content into bundles: the CDN tree under `cdn/` and the packaged part into `package/`.
Then `reelshell --package package --data /tmp/mygame-data` boots it from the bundles with the update.
)file";

constexpr std::string_view kLayoutJson = R"file({"bundles": [
  {"name": "lua_core.u", "files": ["Lua/**"], "packaged": true},
  {"name": "fonts.u", "files": ["Fonts/**"], "packaged": true}
]}
)file";

// "types" is the folder into which NewGameCommand::Write puts the annotations, so the two names
// change together. GameMain is declared because Main.lua assigns it as a global, which the Lua
// language server would otherwise report as undefined.
constexpr std::string_view kLuarcJson = R"file({
  "runtime.version": "Lua 5.4",
  "workspace.library": ["types"],
  "diagnostics.globals": ["GameMain"]
}
)file";

// Its path in the table has to stay content/Lua/Common/Main.lua, which is what the module name
// Common.Main stands for. The event module counts a frame before it calls its listeners, so Tick
// first gets 1 and prints at 120, 240 and so on, as 120 % 120 is 0. On a reload in place, Tick is
// a new function value, which is why on_reload clears the list before adding it: otherwise old and
// new would both print. Clearing drops the listeners of other modules as well, so a game that adds
// some has to register them again.
constexpr std::string_view kContentLuaCommonMainLua =
    R"file(-- The game's entry module. The shell requires "Common.Main", calls GameMain.Start once the game has
-- started, hands every frame to the module "Common.Tools.event" and the application's events to GameMain.
local event = require("Common.Tools.event")

GameMain = {}

-- Change this text and save while the game runs with --watch: the game reboots with the new text.
local GREETING = "hello from a new reelshell game"

local function Tick(frame)
    if frame % 120 == 0 then
        print(string.format("game: frame %d, %s", frame, GREETING))
    end
end

function GameMain.Start()
    print("game: started: " .. GREETING)
    event.AddListener(Tick)
end

-- With --watch=modules this module is reloaded in place: GameMain keeps its identity, its fields start
-- afresh, and this runs after the reload. The old Tick is still a listener; swap it for the new one.
function GameMain.on_reload()
    event.RemoveAllListeners()
    event.AddListener(Tick)
    print("game: reloaded: " .. GREETING)
end

function GameMain.OnApplicationPause(paused)
    print(paused and "game: paused" or "game: resumed")
end

function GameMain.OnApplicationQuit()
    print(string.format("game: quit after %d frames", event.frame))
end

return GameMain
)file";

// Listeners run in the order they were added, and one added twice runs twice per frame. The loop
// takes #listeners once at its start, so a listener added during an Update first runs in the next
// one. Two updates with a dt of 0.25 leave frame at 2 and time at 0.5; unscaledDt is accepted but
// not added up. LateUpdate and FixedUpdate are empty places for the game's own code.
constexpr std::string_view kContentLuaCommonToolsEventLua =
    R"file(-- The frame hooks that the shell calls once the game has started: Update with the frame's delta and
-- unscaled delta in seconds, LateUpdate after every update, FixedUpdate with the physics step.
local event = {frame = 0, time = 0}

local listeners = {}

-- fn(frame, dt) runs in every Update.
function event.AddListener(fn)
    listeners[#listeners + 1] = fn
end

function event.RemoveAllListeners()
    listeners = {}
end

function event.Update(dt, unscaledDt)
    event.frame = event.frame + 1
    event.time = event.time + dt
    for i = 1, #listeners do
        listeners[i](event.frame, dt)
    end
end

function event.LateUpdate()
end

function event.FixedUpdate(fixedDt)
end

return event
)file";

// The CDN root is a loopback address, which reaches only a server on the same machine; a release
// for other devices needs its own root here. app_version matches the --app-version in the README's
// packing example.
constexpr std::string_view kPackageDeployJson = R"file({
  "app_version": "1.0.0",
  "cdn_roots": ["http://127.0.0.1:18766"],
  "adjust_event_tokens": {}
}
)file";

// The closing delimiter stands on its own line, so the file is the digit and a newline, two bytes
// in all.
constexpr std::string_view kPackageRes_versionTxt = R"file(1
)file";

// One key=value per line without spaces around the sign. The application's identifier occurs
// twice, in identifier and as the id in market_link, so renaming the game means changing both.
constexpr std::string_view kPackageResourcesAppinfoTxt = R"file(channel=Google
market_link=https://play.example.com/store/apps/details?id=com.example.mygame
official=false
analytics=0
identifier=com.example.mygame
)file";

// The keys are what code looks texts up by, so a translation changes only the right-hand side. It
// also has to keep {0} and {1}: with 512 and 2048 filled in, boot_downloading reads "Downloading
// 512K / 2048K".
constexpr std::string_view kPackageResourcesLanguageTxt =
    R"file(# Built-in texts of the update screen, shown before any downloaded resource exists.
# One "key = text" per line; lines starting with "#" are comments.

boot_check = Checking game resources...
boot_welcome = Welcome! Starting the game...
# {0}: kilobytes downloaded so far, {1}: kilobytes in total.
boot_downloading = Downloading {0}K / {1}K
boot_error = Something went wrong. Please try again.
boot_network = Network problem. Please check your connection.

update_app_title = New version available
update_app_desc = A new version of the game is available. Please update to keep playing.
update_app_btn = Update
update_error_title = Update failed
update_error_retry = Retry
update_error_download = The game resources could not be downloaded. Please check your network and try again.
update_error_disk = Not enough storage space to download the game resources. Please free some space and try again.
)file";

// Every "ref" is a full path of object names from UIRoot down, so renaming or moving an object
// means changing the refs that pass through it. Two objects are called loading, one inside the
// other: the outer one groups the parts, the inner one is the bar, and the progress ref therefore
// ends in loading/loading. The bar starts with a fillAmount of 0 and its text empty. The activity
// background, ContactUS, UIUpdateTips and Console start with "active" set to false, so they are
// out of sight until something activates them.
constexpr std::string_view kPackageScenesBootJson = R"file({
  "name": "Boot",
  "objects": [
    {
      "name": "UIRoot",
      "children": [
        {
          "name": "Layers",
          "children": [
            {
              "name": "BootLayer",
              "components": [
                {
                  "type": "Engine.UI.ConsoleStatusLine",
                  "fields": {
                    "text": {"ref": "UIRoot/Layers/BootLayer/UILaunch/board/loading/Text"},
                    "progress": {"ref": "UIRoot/Layers/BootLayer/UILaunch/board/loading/loading"}
                  }
                }
              ],
              "children": [
                {
                  "name": "UILaunch",
                  "children": [
                    {
                      "name": "Background",
                      "components": [
                        {
                          "type": "Framework.BootBackground",
                          "fields": {
                            "normalObj": {"ref": "UIRoot/Layers/BootLayer/UILaunch/Background/normal"},
                            "activityObj": {"ref": "UIRoot/Layers/BootLayer/UILaunch/Background/activity"}
                          }
                        }
                      ],
                      "children": [
                        {"name": "normal", "components": [{"type": "Engine.UI.Image"}]},
                        {"name": "activity", "active": false}
                      ]
                    },
                    {
                      "name": "SecretLogOpen",
                      "components": [{"type": "Engine.UI.Button"}]
                    },
                    {
                      "name": "board",
                      "children": [
                        {
                          "name": "loading",
                          "children": [
                            {
                              "name": "loading",
                              "components": [
                                {"type": "Engine.UI.Image", "fields": {"fillAmount": 0}},
                                {"type": "Framework.BootProgressBar", "fields": {"speed": 0.0005, "final_speed": 0.01}}
                              ]
                            },
                            {
                              "name": "Text",
                              "components": [{"type": "Engine.UI.Text", "fields": {"text": ""}}]
                            }
                          ]
                        },
                        {
                          "name": "ContactUS",
                          "active": false,
                          "components": [{"type": "Engine.UI.Button"}],
                          "children": [
                            {"name": "Text", "components": [{"type": "Engine.UI.Text", "fields": {"text": "Contact us"}}]}
                          ]
                        }
                      ]
                    },
                    {
                      "name": "UIUpdateTips",
                      "active": false,
                      "children": [
                        {
                          "name": "panel",
                          "children": [
                            {"name": "txt_title", "components": [{"type": "Engine.UI.Text"}]},
                            {"name": "txt_tips", "components": [{"type": "Engine.UI.RichText"}]},
                            {
                              "name": "btns",
                              "children": [
                                {
                                  "name": "btn_ok",
                                  "components": [{"type": "Engine.UI.Button"}],
                                  "children": [{"name": "txt_btn", "components": [{"type": "Engine.UI.Text"}]}]
                                },
                                {
                                  "name": "btn_cancel",
                                  "components": [{"type": "Engine.UI.Button"}],
                                  "children": [{"name": "txt_btn", "components": [{"type": "Engine.UI.Text"}]}]
                                }
                              ]
                            }
                          ]
                        }
                      ]
                    }
                  ]
                }
              ]
            }
          ]
        },
        {
          "name": "DebugLog",
          "children": [
            {"name": "Console", "active": false}
          ]
        }
      ]
    }
  ]
}
)file";

// A valid scene with nothing in it: the objects list is present but empty.
constexpr std::string_view kPackageScenesRebootJson = R"file({
  "name": "Reboot",
  "objects": []
}
)file";

// The size has to match the entries. One entry too many does not compile, but one too few does:
// the last element would then have an empty path, and NewGameCommand::Write would try to write to
// the folder itself. The outer braces are the array, the inner ones its elements. Paths use
// forward slashes and have no leading one, since Write puts the folder and a slash before them.
constexpr std::array<TemplateFile, 11> kFiles = {{
    {"README.md", kReadmeMd},
    {"layout.json", kLayoutJson},
    {".luarc.json", kLuarcJson},
    {"content/Lua/Common/Main.lua", kContentLuaCommonMainLua},
    {"content/Lua/Common/Tools/event.lua", kContentLuaCommonToolsEventLua},
    {"package/deploy.json", kPackageDeployJson},
    {"package/res_version.txt", kPackageRes_versionTxt},
    {"package/Resources/appinfo.txt", kPackageResourcesAppinfoTxt},
    {"package/Resources/language.txt", kPackageResourcesLanguageTxt},
    {"package/Scenes/Boot.json", kPackageScenesBootJson},
    {"package/Scenes/Reboot.json", kPackageScenesRebootJson},
}};

}  // namespace

// The span points at a constant with static storage, and its string views at literals, so callers
// may keep them for the program's whole run without copying.
std::span<const TemplateFile> NewGameTemplate::Files() {
    return kFiles;
}

}  // namespace App
