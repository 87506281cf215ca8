/*
 * Implements the test components, the shared journal and the type descriptions that let scene text
 * create and fill them. Messages pass through Note, which prefixes the object's name and appends
 * to the journal. Descriptions are function-local statics, built on first use and then shared.
 * RegisterTestTypes must run before a scene or template names these components.
 */
#include "recorder.h"

#include <stdexcept>

#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"

namespace EngineTests {
namespace {
// A plain int changed by the constructor and destructor, so recorders must not be created on
// several threads at once.
int g_alive = 0;
}

const Platform::TypeInfo& DescribeType(std::type_identity<Mood>) {
    // These pairs are the names that scene text may use, so they have to match the enumerators.
    static const Platform::TypeInfo type =
        Platform::DescribeEnum<Mood>("EngineTests.Mood", {{"Calm", 0}, {"Busy", 3}});
    return type;
}

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

Recorder::Recorder() {
    ++g_alive;
}
Recorder::~Recorder() {
    --g_alive;
}
int Recorder::Alive() {
    return g_alive;
}

void Recorder::Update() {
    // Noted before the throw, so a failing update still shows in the journal.
    Note("Update");
    if (throwInUpdate) {
        throw std::runtime_error("update failed");
    }
}

void Recorder::Note(const std::string& what) {
    // For object "A" and message "Update" this adds "A.Update"; without an owning object the
    // prefix is "?".
    Journal().push_back((GetGameObject() != nullptr ? GetGameObject()->Name() : std::string("?")) + "." +
                        what);
}

const Platform::TypeInfo& Recorder::StaticType() {
    // The strings are the keys accepted under "fields" in scene text. A new member stays unknown
    // to scenes until it is added here.
    static const Platform::TypeInfo type = Platform::TypeBuilder<Recorder>("EngineTests.Recorder")
                                               .Base<Platform::MonoBehaviour>()
                                               .Creatable()
                                               .Field("count", &Recorder::count)
                                               .Field("speed", &Recorder::speed)
                                               .Field("label", &Recorder::label)
                                               .Field("flag", &Recorder::flag)
                                               .Field("mood", &Recorder::mood)
                                               .Field("target", &Recorder::target)
                                               .Field("peer", &Recorder::peer)
                                               .Field("numbers", &Recorder::numbers)
                                               .Build();
    return type;
}
const Platform::TypeInfo& Recorder::GetTypeInfo() const {
    // Being virtual, this gives the actual type even through a base pointer.
    return StaticType();
}

const Platform::TypeInfo& Other::StaticType() {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<Other>("EngineTests.Other").Base<Platform::MonoBehaviour>().Creatable().Build();
    return type;
}
const Platform::TypeInfo& Other::GetTypeInfo() const {
    return StaticType();
}

void RegisterTestTypes() {
    Platform::TypeRegistry::Register(Recorder::StaticType());
    Platform::TypeRegistry::Register(Other::StaticType());
}

}  // namespace EngineTests
