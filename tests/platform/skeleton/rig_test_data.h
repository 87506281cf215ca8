// A small skeleton for the skeleton runtime's tests: a root, an arm with one image slot, and animations
// whose keys and events fall on whole frames of 1/60 s.
#pragma once

#include <memory>
#include <string_view>

#include "platform/skeleton/rig_data.h"

namespace RigTests {

// Holds one small rig as JSON text and parses it on request, so that tests can rely on the same
// bones, slots, skins and animations. The parts refer to each other by name: a slot names its bone
// and its attachment, a skin lists attachments under slot names, and animation tracks and events
// use the names declared above them. The "gold" skin has an entry for the arm alone, so "fist" and
// "open" exist only in "default". "jump" states no duration, and its last key is at 0.5 s.
inline constexpr std::string_view SKELETON = R"({
  "bones": [ { "name": "root" }, { "name": "arm", "parent": "root", "x": 10, "rotation": 0 } ],
  "slots": [ { "name": "arm", "bone": "arm", "attachment": "arm" },
             { "name": "hand", "bone": "arm", "attachment": "fist", "color": "ff000080" } ],
  "skins": { "default": { "arm": { "arm": { "image": "arm_png", "width": 40, "height": 10 } },
                          "hand": { "fist": { "width": 8, "height": 8, "x": 20 },
                                    "open": { "width": 12, "height": 12, "x": 20 } } },
             "gold": { "arm": { "arm": { "image": "gold_arm_png", "width": 40, "height": 10 } } } },
  "events": { "step": { "int": 1, "string": "left" }, "hit": { "float": 0.5 } },
  "animations": {
    "walk": { "duration": 1,
              "bones": { "arm": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] } },
              "events": [ { "time": 0, "name": "step" }, { "time": 0.5, "name": "step", "string": "right" },
                          { "time": 1, "name": "hit" } ] },
    "jump": { "bones": { "arm": { "translate": [ { "time": 0, "x": 0, "y": 0 }, { "time": 0.5, "x": 0, "y": 30 } ] } },
              "slots": { "hand": { "attachment": [ { "time": 0.25, "name": "open" } ],
                                   "color": [ { "time": 0, "color": [1, 1, 1, 1] } ] } } },
    "wave": { "duration": 0.25,
              "bones": { "arm": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.25, "angle": -40 } ] } } },
    "still": { "duration": 0 }
  },
  "mixes": [ { "from": "walk", "to": "jump", "duration": 0.2 } ]
})";

// Nothing is cached here: each call runs Parse on the constant again.
inline std::shared_ptr<Platform::Rigs::RigData> Data() {
    return Platform::Rigs::RigData::Parse(SKELETON, "hero.json");
}

}  // namespace RigTests
