// The fixed texts by which the binding refuses an operation, in one place: scripts and tests rely on them
// word for word. "{}" marks what the refusal fills in (a type or member name, a number, a position).
#pragma once

namespace ZLua {

struct BindingMessages {
    // Memory and the binding's own state.
    static constexpr const char* NotEnoughMemory = "not enough memory";
    static constexpr const char* StackOverflow = "stack overflow";
    static constexpr const char* NoMemoryForBinding = "zlua: not enough memory for the host-type binding";
    static constexpr const char* NotInstalled = "zlua: the host-type binding is not installed in this state";
    static constexpr const char* HostError = "zlua: host error";
    static constexpr const char* HostMemberFailed = "zlua: host member failed";
    static constexpr const char* HostCallFailed = "zlua: {}.{} failed";
    static constexpr const char* ConversionFailed = "zlua: conversion failed";
    static constexpr const char* RegisterFailed = "zlua internal error: failed to register managed object";
    static constexpr const char* TooManyToUnpack = "stack overflow (zlua: too many values to unpack)";
    static constexpr const char* CallbackStack = "stack overflow (too many arguments for a script callback)";

    // The domain, as host code calling scripts meets it.
    static constexpr const char* DomainWasReset =
        "ZLua domain was Reset; discard old GetFunction delegates and re-bind.";
    static constexpr const char* StackCannotGrow = "ZLua: the Lua stack cannot grow for this call.";
    static constexpr const char* HandlerMissing = "Lua global '__zluaErrorHandler' is not available.";

    // The `zlua` table's forwarders.
    static constexpr const char* NoHostTypes =
        "zlua.{} is not available: no host types are bound to scripts in this build";
    static constexpr const char* GlobalsGone = "zlua: the global table is gone";
    static constexpr const char* ForwardRemoved = "zlua.{} is not available: the global '{}' was removed";

    // Types and namespaces.
    static constexpr const char* TypeNotFound = "zlua: type not found: {}";
    static constexpr const char* TypeTableExpected = "zlua: type table expected";
    static constexpr const char* SystemTypeExpected = "zlua: System.Type expected";
    static constexpr const char* NotAnArrayType = "zlua: type is not an array: {}";

    // Construction and calls.
    static constexpr const char* NoConstructor = "zlua: no constructor found for type: {}";
    static constexpr const char* ConstructorCount =
        "zlua: argument mismatch: constructor expects {} argument(s), but {} were given";
    static constexpr const char* ConstructorCountRange =
        "zlua: argument mismatch: constructor expects {}..{} argument(s), but {} were given";
    static constexpr const char* AmbiguousConstructor = "zlua: ambiguous constructor found: {}";
    static constexpr const char* MemberNotFound = "zlua: member not found: {}.{}";
    static constexpr const char* NoOverloadForType = "zlua: no matching overload for type: {}";
    static constexpr const char* NoOverload = "zlua: no matching overload of {}.{}";
    static constexpr const char* AmbiguousMethod = "zlua: ambiguous method found: {}.{}";
    static constexpr const char* DuplicateMethod = "zlua: duplicate instance method: {}.{}";
    static constexpr const char* ExpectsNoArguments = "zlua: {}.{} expects no arguments";
    static constexpr const char* ArgumentCount = "zlua: argument mismatch: expected {} argument(s), got {}";
    static constexpr const char* ArgumentCountRange =
        "zlua: argument mismatch: expected {}..{} argument(s), got {}";
    static constexpr const char* OpenGenericCall =
        "zlua: cannot invoke open generic method {}.{} without System.Type GTAP prefix (use zlua.inflate, or "
        "pass zlua.typeof(...) prefixes)";

    // Fields, properties and indexers.
    static constexpr const char* FieldReadOnly = "zlua: field is read-only";
    static constexpr const char* FieldWriteOnly = "zlua: field is write-only";
    static constexpr const char* PropertyReadOnly = "zlua: property is read-only";
    static constexpr const char* PropertyReadOnlyNamed = "zlua: property is read-only: {}.{}";
    static constexpr const char* PropertyNoGetter = "zlua: property has no getter";
    static constexpr const char* MemberNotWritable = "zlua: member not writable: {}.{}";
    static constexpr const char* GetIndexCount = "zlua: get expects {} index argument(s)";
    static constexpr const char* SetIndexCount = "zlua: set expects {} index argument(s) and a value";
    static constexpr const char* IndexCount = "zlua: expected {} index argument(s)";
    static constexpr const char* InvalidIndexGetter = "zlua: invalid index getter";
    static constexpr const char* InvalidIndexSetter = "zlua: invalid index setter";

    // Array elements.
    static constexpr const char* IntegerIndex = "zlua: expected integer index";
    static constexpr const char* IntegerIndices = "zlua: expected integer indices";
    static constexpr const char* IndexOutOfRange = "zlua: array index out of range: {}";
    static constexpr const char* IndexOutOfInt32 = "zlua: array index out of int32 range: {}";

    // Arguments and values.
    static constexpr const char* ExpectedAtIndex = "zlua argument mismatch: expected {} at index {}";
    static constexpr const char* ExpectedBoolean = "zlua argument mismatch: expected boolean at index {}";
    static constexpr const char* ExpectedUserdataOrNil = "zlua: expected userdata or nil at index {}";
    static constexpr const char* IntegerOutOfRange =
        "zlua argument mismatch: integer {} out of {} range [{}, {}] at index {}";
    static constexpr const char* IntegerNeedsInt64 =
        "zlua argument mismatch: integer out of int32 range requires int64-compatible target";
    static constexpr const char* NumberOnlyDouble =
        "zlua argument mismatch: number value can only be assigned to double type";
    static constexpr const char* NumberOnlyInt32 =
        "zlua argument mismatch: number value can only be assigned to int32 type";
    static constexpr const char* BooleanOnlyBoolean =
        "zlua argument mismatch: boolean value can only be assigned to boolean type";
    static constexpr const char* StringOnlyString =
        "zlua argument mismatch: string value can only be assigned to string type";
    static constexpr const char* ExpectedString = "zlua argument mismatch: expected string, got: {}";
    static constexpr const char* ExpectedStringOrNil =
        "zlua argument mismatch: expected string or nil, got: {}";
    static constexpr const char* ObjectNotString =
        "zlua argument mismatch: object type:{} is not of type: System.String";
    static constexpr const char* StringTooLongForUtf8 = "zlua: string is too long to marshal to UTF-8";
    static constexpr const char* StringTooLongForString =
        "zlua: string is too long to marshal to System.String";
    static constexpr const char* ObjectNotOfType = "zlua argument mismatch: object is not of type: {}";
    static constexpr const char* UnsupportedObject = "zlua argument mismatch: unsupported object type: {}";
    static constexpr const char* ExpectedByObj = "zlua argument mismatch: expected by-obj userdata";
    static constexpr const char* NoKindField = "zlua: userdata must have a kind field";
    static constexpr const char* ObjectDestroyed = "zlua: host object has been destroyed: {}";

    // Structures.
    static constexpr const char* NonByValToStruct =
        "zlua argument mismatch: cannot convert non-by-val userdata to struct: {}";
    static constexpr const char* UserdataToStruct =
        "zlua argument mismatch: cannot convert userdata {} to struct: {}";
    static constexpr const char* ByValReleased = "zlua: ByVal userdata has been released";
    static constexpr const char* ByValTooLarge = "zlua: ByVal payload is too large";
    static constexpr const char* ByValNoPage = "zlua: unable to allocate ByVal payload page";

    // Tables and arrays as values.
    static constexpr const char* TableOnlyArray =
        "zlua argument mismatch: table value can only be assigned to array type";
    static constexpr const char* TableMustBeTable = "zlua argument mismatch: table value must be a table";
    static constexpr const char* ExpectedArrayOrTable =
        "zlua argument mismatch: expected array or table, got: {}";
    static constexpr const char* ArrayTypeMismatch = "zlua argument mismatch: array type mismatch";
    static constexpr const char* ExpectedSzArray = "zlua argument mismatch: expected szarray, got: {}";
    static constexpr const char* NotBlittable = "zlua argument mismatch: element type is not blittable: {}";
    static constexpr const char* MdArrayToTable = "zlua not supported: mdarray cannot be pushed as a table";
    static constexpr const char* MdArrayFromTable =
        "zlua not supported: mdarray cannot be popped from a table";
    static constexpr const char* TableNestsTooDeeply = "zlua: Table value nests too deeply ({}.{})";
    static constexpr const char* ExpectedTableFor =
        "zlua: expected table for LuaMarshalType.Table ({}.{}), got {}";
    static constexpr const char* MissingTableKey = "zlua: missing table key '{}' for {}";

    // Callables.
    static constexpr const char* ExpectedDelegate = "zlua: argument mismatch: expected delegate";
    static constexpr const char* DelegateArgumentCount =
        "zlua: argument mismatch: delegate invoke expects {} argument(s), got {}";
    static constexpr const char* DelegateResolveFailed = "zlua: delegate bridge resolve failed, class:{}";
    static constexpr const char* ToDelegateFunction = "zlua.to_delegate expects Lua function";
    static constexpr const char* ToDelegateType = "zlua.to_delegate expects delegate type";
    static constexpr const char* ToDelegateClosedType = "zlua.to_delegate expects closed delegate type";

    // Type lookup by name, generic types and methods.
    static constexpr const char* TypeOfExpectsTable = "zlua.typeof expects type table";
    static constexpr const char* NameExpectsString = "zlua.get_type_from_name expects a type name string";
    static constexpr const char* NameInvalid = "zlua.get_type_from_name: invalid type name: {}";
    static constexpr const char* NameNotFound = "zlua.get_type_from_name: type not found: {}";
    static constexpr const char* GenericExpectsGeneric =
        "zlua.make_generic_type expects generic type as first arg";
    static constexpr const char* GenericNotClosed =
        "zlua make_generic_type error: failed to construct closed type";
    static constexpr const char* InflateUsage =
        "zlua.inflate expects (type, methodNameOrSignature, typeArg1, ...)";
    static constexpr const char* InflateExpectsType = "zlua.inflate expects type as first arg";
    static constexpr const char* InflateExpectsClosed =
        "zlua.inflate expects closed declaring type (use zlua.make_generic_type first)";
    static constexpr const char* InflateExpectsName = "zlua.inflate expects string method name or signature";
    static constexpr const char* InflateExpectsNonEmpty =
        "zlua.inflate expects non-empty method name or signature";
    static constexpr const char* InflateExpectsTypeArg = "zlua.inflate expects at least one typeArg";
    static constexpr const char* InflateTypeArgNotType = "zlua.inflate typeArg {} is not a type";
    static constexpr const char* InflateNoMethod =
        "zlua.inflate: no open generic method '{}' with {} type arg(s) on {}";
    static constexpr const char* InflateNotClosed =
        "zlua.inflate MakeGenericMethod failed: could not construct closed method";
    static constexpr const char* InflateConstraints =
        "zlua.inflate MakeGenericMethod failed: GenericArguments must match the GenericParameterAttributes "
        "of the "
        "generic definition.";
    static constexpr const char* SignatureArgNotType = "zlua.signature arg {} is not a type";

    // Array types and new arrays.
    static constexpr const char* SzTypeExpectsElement = "zlua.make_szarray_type expects element type";
    static constexpr const char* SzTypeFailed = "zlua.make_szarray_type failed";
    static constexpr const char* MdTypeExpectsElement = "zlua.make_mdarray_type expects element type";
    static constexpr const char* MdTypeRank = "zlua.make_mdarray_type rank must be >= 1 && <= 32";
    static constexpr const char* MdTypeFailed = "zlua.make_mdarray_type failed";
    static constexpr const char* SzByElementExpectsElement =
        "zlua.new_szarray_by_element_type expects element type";
    static constexpr const char* SzByElementExpectsLength =
        "zlua.new_szarray_by_element_type expects integer length";
    static constexpr const char* SzByElementLength = "zlua.new_szarray_by_element_type length must be >= 0";
    static constexpr const char* SzByTypeExpectsType =
        "zlua.new_szarray_by_szarray_type expects szarray type table";
    static constexpr const char* SzByTypeExpectsRankOne =
        "zlua.new_szarray_by_szarray_type expects rank-1 array type";
    static constexpr const char* SzByTypeExpectsLength =
        "zlua.new_szarray_by_szarray_type expects integer length";
    static constexpr const char* SzByTypeLength = "zlua.new_szarray_by_szarray_type length must be >= 0";
    static constexpr const char* SzArrayFailed = "zlua: failed to create szarray";
    static constexpr const char* MdByTypeExpectsType =
        "zlua.new_mdarray_by_mdarray_type expects mdarray type table";
    static constexpr const char* MdByTypeFailed = "zlua.new_mdarray_by_mdarray_type failed";
    static constexpr const char* MdBySpecExpectsElement = "zlua.new_mdarray_by_spec expects element type";
    static constexpr const char* MdBySpecRank = "zlua.new_mdarray_by_spec rank must be >= 1 && <= 32";
    static constexpr const char* MdBySpecSizesTable = "zlua.new_mdarray_by_spec sizes is not a table";
    static constexpr const char* MdBySpecFailed = "zlua.new_mdarray_by_spec failed";
    // `{}` is "lowbounds" or "sizes".
    static constexpr const char* MdBoundsNotTable = "zlua.new_mdarray_* {} is not a table";
    static constexpr const char* MdBoundsNotIntegers = "zlua.new_mdarray_* {} is not a sequence of integers";
    static constexpr const char* MdBoundsLength = "zlua.new_mdarray_* {} length must be {}";
    static constexpr const char* MdSizesNegative = "zlua.new_mdarray_* sizes must be >= 0";

    // Array conversion.
    static constexpr const char* ToBytesUsage = "zlua argument mismatch: zlua.to_bytes expects (szarray)";
    static constexpr const char* ToBytesExpectsSz =
        "zlua argument mismatch: zlua.to_bytes expects szarray, got: {}";
    static constexpr const char* ToBytesNoElementClass = "zlua.to_bytes: missing element class";
    static constexpr const char* ToTableUsage = "zlua argument mismatch: zlua.to_table expects (szarray)";

    // Boxing and casting.
    static constexpr const char* BoxExpectsType = "zlua.box expects type as first argument";
    static constexpr const char* BoxExpectsValueType = "zlua.box expects value type, got: {}";
    static constexpr const char* UnboxNotObject = "zlua.unbox value is not an object";
    static constexpr const char* UnboxExpectsValueType = "zlua.unbox expects value type, got: {}";
    static constexpr const char* CastExpectsType = "zlua.cast expects type as second argument";
    static constexpr const char* CastFailed = "zlua.cast failed: {} is not assignable to {}";

    // Opaque values.
    static constexpr const char* GetOpaqueUsage = "zlua.get_opaquevalue expects (opaque_handle)";
    static constexpr const char* SetOpaqueUsage = "zlua.set_opaquevalue expects (opaque_handle, new_value)";
    static constexpr const char* InvalidOpaque = "zlua argument mismatch: invalid opaque value handle";
    static constexpr const char* OpaqueTypeMismatch =
        "zlua argument mismatch: opaque value handle type mismatch";

    // Types that cannot cross.
    static constexpr const char* UnsupportedType = "zlua: unsupported type";
    static constexpr const char* UnsupportedKind = "zlua: unsupported type: {}";
    static constexpr const char* InvalidKind = "zlua: invalid type: {}";

    // Text form, sealing.
    static constexpr const char* ToStringFailed = "zlua: failed to invoke ToString method";
    static constexpr const char* SealIndex = "zlua_mt_seal: __index must be a table";
    static constexpr const char* SealNewIndex = "zlua_mt_seal: __newindex must be a table";
};

}  // namespace ZLua
