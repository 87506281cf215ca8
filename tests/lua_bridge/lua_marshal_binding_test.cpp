// The rules that marshal annotations must satisfy, and their resolved forms.
#include <gtest/gtest.h>

#include "lua_bridge/lua_marshal_binding.h"
#include "lua_bridge/zlua_exceptions.h"
#include "platform/engine/type_info.h"

using ZLua::LuaMarshalAsAttribute;
using ZLua::LuaMarshalBinding;
using ZLua::LuaMarshalSite;
using ZLua::LuaMarshalTarget;
using ZLua::LuaMarshalType;

namespace {

// Checks how a marshal annotation plus the place it sits on turn into a LuaMarshalBinding. MakeFix
// builds a type description by hand, SiteOn wraps it as the annotated place, and both tests hand
// the result to LuaMarshalBinding::Resolve. One test reads slots, members and optional flags off
// accepted bindings, the other compares the full text of each refusal. The accessors do nothing,
// because the tests look only at whether a reader or writer is present.
Platform::TypeInfo MakeFix() {
    Platform::TypeInfo type;
    type.fullName = "Framework.Location.GpsFix";
    auto read = [](const void*) { return Platform::Value(); };
    auto write = [](void*, const Platform::Value&) {};
    type.members.push_back({"Latitude", {}, true, read, write});
    type.members.push_back({"Longitude", {}, true, read, write});
    // The missing accessor is what matters in these last three: Frozen and Accuracy cannot be
    // written, Sink cannot be read. The refusal texts below call Frozen a field and the other two
    // properties, following the boolean.
    type.members.push_back({"Frozen", {}, true, read, nullptr});
    type.members.push_back({"Accuracy", {}, false, read, nullptr});
    type.members.push_back({"Sink", {}, false, nullptr, write});
    return type;
}

// The site keeps only the address of the type, so the TypeInfo must outlive it; both tests hold it
// in a local. Nullability and direction stay at their defaults unless the caller sets them
// afterwards.
LuaMarshalSite SiteOn(const Platform::TypeInfo& type, LuaMarshalTarget target = LuaMarshalTarget::Parameter) {
    LuaMarshalSite site;
    site.target = target;
    site.ownerName = "Framework.Location";
    site.memberName = "OnFix";
    site.valueType = &type;
    return site;
}

TEST(LuaMarshalBindingTest, ResolvedFormsCountTheirSlots) {
    const Platform::TypeInfo fix = MakeFix();
    // No annotation at all is valid input and resolves to the default form, which takes one slot
    // and has no members.
    EXPECT_EQ(LuaMarshalBinding::Resolve(nullptr, SiteOn(fix)).MarshalType(), LuaMarshalType::Default);
    EXPECT_EQ(LuaMarshalBinding::Default().StackSlots(), 1);
    EXPECT_TRUE(LuaMarshalBinding::Default().Members().empty());

    const LuaMarshalAsAttribute bytes(LuaMarshalType::Bytes);
    const LuaMarshalBinding bytesBinding = LuaMarshalBinding::Resolve(&bytes, SiteOn(fix));
    EXPECT_EQ(bytesBinding.MarshalType(), LuaMarshalType::Bytes);
    EXPECT_FALSE(bytesBinding.IsComposite());

    // Unpacked members travel as separate values, one stack slot each, so two names give two
    // slots.
    const LuaMarshalAsAttribute unpacked(LuaMarshalType::UnpackedValues, {"Latitude", "Longitude"});
    const LuaMarshalBinding unpackedBinding = LuaMarshalBinding::Resolve(&unpacked, SiteOn(fix));
    EXPECT_EQ(unpackedBinding.StackSlots(), 2);
    EXPECT_TRUE(unpackedBinding.IsComposite());
    // This compares addresses: the binding refers to the entry inside fix itself, so fix has to
    // stay alive and unchanged while the binding is used.
    EXPECT_EQ(unpackedBinding.Members()[1].Member, fix.FindMember("Longitude"));

    // A table takes a single slot however many members it has. The trailing '?' is a marker and
    // not part of the name: "Accuracy?" resolves to ClrName "Accuracy" with IsOptional set.
    const LuaMarshalAsAttribute table(LuaMarshalType::Table, {"Latitude", "Accuracy?"});
    LuaMarshalSite nullable = SiteOn(fix);
    nullable.valueIsNullable = true;
    const LuaMarshalBinding tableBinding = LuaMarshalBinding::Resolve(&table, nullable);
    EXPECT_EQ(tableBinding.StackSlots(), 1);
    EXPECT_EQ(tableBinding.Members()[1].ClrName, "Accuracy");
    EXPECT_TRUE(tableBinding.Members()[1].IsOptional);
    EXPECT_FALSE(tableBinding.Members()[0].IsOptional);
}

TEST(LuaMarshalBindingTest, MalformedAnnotationsAreRefusedNamingThePlace) {
    const Platform::TypeInfo fix = MakeFix();
    struct Case {
        LuaMarshalType type;
        std::vector<std::string> members;
        LuaMarshalTarget target;
        bool nullable;
        ZLua::LuaMarshalDirection direction;
        const char* message;
    };
    using D = ZLua::LuaMarshalDirection;
    // Each row breaks one rule. Frozen is refused although HostToScript only reads it, so fields
    // must be writable in either direction; properties are judged by direction, Accuracy failing
    // for lack of a writer under ScriptToHost and Sink for lack of a reader under HostToScript.
    const Case cases[] = {
        {LuaMarshalType::UnpackedValues,
         {"Latitude"},
         LuaMarshalTarget::Field,
         false,
         D::HostToScript,
         "zlua: UnpackedValues is not supported on fields/properties (Framework.Location.OnFix)"},
        {LuaMarshalType::UnpackedValues,
         {"Latitude?"},
         LuaMarshalTarget::Parameter,
         false,
         D::HostToScript,
         "zlua: UnpackedValues does not support optional member suffix '?' (Framework.Location.OnFix)"},
        {LuaMarshalType::Table,
         {},
         LuaMarshalTarget::ReturnValue,
         false,
         D::HostToScript,
         "zlua: LuaMarshalType.Table requires non-empty Members (Framework.Location.OnFix)"},
        {LuaMarshalType::Table,
         {"Latitude", ""},
         LuaMarshalTarget::Parameter,
         false,
         D::HostToScript,
         "zlua: empty Members entry on Framework.Location.OnFix"},
        {LuaMarshalType::Table,
         {"?"},
         LuaMarshalTarget::Parameter,
         false,
         D::HostToScript,
         "zlua: invalid optional Members entry on Framework.Location.OnFix"},
        {LuaMarshalType::Table,
         {"Altitude"},
         LuaMarshalTarget::Parameter,
         false,
         D::HostToScript,
         "zlua: composite member 'Altitude' not found on Framework.Location.OnFix"},
        {LuaMarshalType::Table,
         {"Frozen"},
         LuaMarshalTarget::Parameter,
         false,
         D::HostToScript,
         "zlua: composite member 'Frozen' is not a public instance field (Framework.Location.OnFix)"},
        {LuaMarshalType::Table,
         {"Accuracy"},
         LuaMarshalTarget::Parameter,
         false,
         D::ScriptToHost,
         "zlua: composite member 'Accuracy' is not a usable public instance property "
         "(Framework.Location.OnFix)"},
        {LuaMarshalType::Table,
         {"Sink"},
         LuaMarshalTarget::Parameter,
         false,
         D::HostToScript,
         "zlua: composite member 'Sink' is not a usable public instance property (Framework.Location.OnFix)"},
        {LuaMarshalType::UserData,
         {},
         LuaMarshalTarget::Parameter,
         true,
         D::HostToScript,
         "zlua: Nullable is only allowed with LuaMarshalType.Table (Framework.Location.OnFix)"},
    };
    for (const Case& c : cases) {
        const LuaMarshalAsAttribute attribute(c.type, c.members);
        LuaMarshalSite site = SiteOn(fix, c.target);
        site.valueIsNullable = c.nullable;
        site.direction = c.direction;
        try {
            LuaMarshalBinding::Resolve(&attribute, site);
            // ADD_FAILURE records the failure without leaving the loop, so the remaining rows are
            // still checked.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const ZLua::LuaMarshalAsConfigurationException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

}  // namespace
