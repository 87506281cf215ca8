// A behaviour that writes every lifecycle message it gets into a shared journal, for ordering tests.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/type_info.h"

namespace EngineTests {

// The values have a gap, so a name's position in the list differs from its number: Busy is second
// but has value 3.
enum class Mood : int { Calm = 0, Busy = 3 };
// The tag parameter carries the enum type, so argument-dependent lookup finds this overload from
// other namespaces.
const Platform::TypeInfo& DescribeType(std::type_identity<Mood>);

// Returns the one shared list by reference, so callers can clear it or swap it out.
std::vector<std::string>& Journal();

class Recorder : public Platform::MonoBehaviour {
  public:
    Recorder();
    ~Recorder() override;
    const Platform::TypeInfo& GetTypeInfo() const override;
    static const Platform::TypeInfo& StaticType();
    // Number of instances constructed and not yet destroyed, for checking that nothing is left
    // over.
    static int Alive();

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override;
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }

    // Serialized fields, for the scene reader's tests.
    int count = 0;
    float speed = 0.5f;
    std::string label;
    bool flag = false;
    Mood mood = Mood::Calm;
    Platform::Ref<Platform::GameObject> target;
    // Refers to a component, not an object, yet scene text still names it by object path.
    Platform::Ref<Recorder> peer;
    std::vector<int> numbers;

    // Set from test code only; it is not among the described fields.
    bool throwInUpdate = false;

  private:
    void Note(const std::string& what);
};

// A second component type that overrides no message, so it never writes to the journal.
class Other : public Platform::MonoBehaviour {
  public:
    const Platform::TypeInfo& GetTypeInfo() const override;
    static const Platform::TypeInfo& StaticType();
};

void RegisterTestTypes();

}  // namespace EngineTests
