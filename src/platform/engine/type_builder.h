// Builds a TypeInfo for a C++ class from member pointers and accessor functions, converting between the
// members' C++ types and Value. Used once per type, beside the class it describes.
#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/exceptions.h"
#include "platform/engine/ref.h"
#include "platform/engine/type_info.h"

namespace Platform {

// Declared but not defined, so describing a member whose type has no specialisation below fails to
// compile instead of failing at run time. Each specialisation supplies Type (the description), To
// (C++ to Value) and From (Value to C++, throwing when the kind does not fit). The Enable
// parameter lets whole families of types, such as all integers, share one specialisation.
template <typename M, typename Enable = void>
struct ValueTraits;

// Marked noreturn so that a From function can end with this call and need no value to return after
// it.
[[noreturn]] inline void ThrowValueMismatch(const char* expected, const Value& got) {
    throw System::InvalidCastException(fmt::format("expected {}, got {}", expected, ValueKindName(got)));
}

// Strict: the integer 1 is not taken for true but refused as a mismatch.
template <>
struct ValueTraits<bool> {
    static FieldType Type() { return {FieldKind::Bool}; }
    static Value To(bool v) { return v; }
    static bool From(const Value& v) {
        if (const auto* b = std::get_if<bool>(&v)) {
            return *b;
        }
        ThrowValueMismatch("a bool", v);
    }
};

// Chooses by size and signedness rather than by name, so distinct C++ types of equal width share
// one kind: a signed two-byte type gives Int16, an unsigned one UInt16. The test for char comes
// first because char also has size 1 and would otherwise be reported as SByte or Byte.
template <typename M>
constexpr IntType IntTypeOf() {
    if constexpr (std::is_same_v<M, char>) {
        return IntType::Char;
    } else if constexpr (sizeof(M) == 1) {
        return std::is_signed_v<M> ? IntType::SByte : IntType::Byte;
    } else if constexpr (sizeof(M) == 2) {
        return std::is_signed_v<M> ? IntType::Int16 : IntType::UInt16;
    } else if constexpr (sizeof(M) == 4) {
        return std::is_signed_v<M> ? IntType::Int32 : IntType::UInt32;
    } else {
        return std::is_signed_v<M> ? IntType::Int64 : IntType::UInt64;
    }
}

template <typename M>
struct ValueTraits<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>> {
    static FieldType Type() {
        FieldType t{FieldKind::Int};
        t.intType = IntTypeOf<M>();
        return t;
    }
    // Every integer widens to int64_t. A uint64_t above the signed maximum turns negative on the
    // way: its largest value travels as -1, and From casts it back to the same bits.
    static Value To(M v) { return static_cast<int64_t>(v); }
    // Takes an integer, or a floating-point number without a fraction: 3.0 gives 3, while 3.5 is
    // refused as not an integer.
    static M From(const Value& v) {
        int64_t n = 0;
        if (const auto* i = std::get_if<int64_t>(&v)) {
            n = *i;
        } else if (const auto* d = std::get_if<double>(&v);
                   d && std::trunc(*d) == *d && std::abs(*d) < 9.2e18) {
            // The tests above keep this cast defined: the bound lies just under the int64_t
            // maximum of about 9.22e18, NaN fails the comparison with itself, and infinity fails
            // the bound.
            n = static_cast<int64_t>(*d);
        } else {
            ThrowValueMismatch("an integer", v);
        }
        // 64-bit unsigned values travel with their bits in an int64_t, as script integers do.
        if constexpr (!std::is_same_v<M, uint64_t>) {
            // The lower limit is compared as signed and the upper as unsigned, the latter only for
            // positive n, because a negative one would turn huge when cast. For uint8_t, -1 fails
            // the first test and 300 the second (300 > 255). For int8_t, -5 passes both.
            if (n < static_cast<int64_t>(std::numeric_limits<M>::min()) ||
                (n > 0 && static_cast<uint64_t>(n) > static_cast<uint64_t>(std::numeric_limits<M>::max()))) {
                throw System::InvalidCastException(fmt::format("integer {} is out of range", n));
            }
        }
        return static_cast<M>(n);
    }
};

template <typename M>
struct ValueTraits<M, std::enable_if_t<std::is_floating_point_v<M>>> {
    static FieldType Type() { return {std::is_same_v<M, float> ? FieldKind::Float : FieldKind::Double}; }
    static Value To(M v) { return static_cast<double>(v); }
    // Accepts integers as well, so a script may pass 5 where 5.0 is meant. Both narrow to M
    // without a check, so a float member can lose precision.
    static M From(const Value& v) {
        if (const auto* d = std::get_if<double>(&v)) {
            return static_cast<M>(*d);
        }
        if (const auto* i = std::get_if<int64_t>(&v)) {
            return static_cast<M>(*i);
        }
        ThrowValueMismatch("a number", v);
    }
};

template <>
struct ValueTraits<std::string> {
    static FieldType Type() { return {FieldKind::String}; }
    static Value To(const std::string& v) { return v; }
    static std::string From(const Value& v) {
        if (const auto* s = std::get_if<std::string>(&v)) {
            return *s;
        }
        // Nothing counts as an empty text, so the difference between absent and empty is lost
        // here; an optional text keeps it.
        if (std::holds_alternative<std::monostate>(v)) {
            return {};
        }
        ThrowValueMismatch("a text", v);
    }
};

template <DescribedEnum E>
struct ValueTraits<E> {
    static const TypeInfo& Info() { return DescribeType(std::type_identity<E>{}); }
    static FieldType Type() {
        // The description is looked up when asked for, not while this FieldType is made, so
        // describing a member does not require the enumeration's description to exist yet.
        return {FieldKind::Enum, [] { return &Info(); }};
    }
    static Value To(E v) { return static_cast<int64_t>(v); }
    static E From(const Value& v) {
        const EnumEntry* entry = nullptr;
        if (const auto* i = std::get_if<int64_t>(&v)) {
            // A combination of flags need not have an entry of its own, so a number that
            // IsEnumValue accepts is cast directly. Other enumerations must match a listed entry,
            // found by number or by name.
            if (Info().isFlags && Info().IsEnumValue(*i)) {
                return static_cast<E>(*i);
            }
            entry = Info().FindEnum(*i);
        } else if (const auto* s = std::get_if<std::string>(&v)) {
            entry = Info().FindEnum(*s);
        } else {
            ThrowValueMismatch("an enumeration value", v);
        }
        // Reached for an unknown number as well as for an unknown name.
        if (entry == nullptr) {
            throw System::InvalidCastException(fmt::format("not a value of {}", Info().fullName));
        }
        return static_cast<E>(entry->value);
    }
};

template <typename T>
struct ValueTraits<Ref<T>> {
    static FieldType Type() {
        // A function instead of a pointer, because a class may mention itself: Transform describes
        // its parent as Ref<Transform> while Transform::StaticType is still building its static,
        // and a direct call here would re-enter that initialisation.
        return {FieldKind::Object, [] { return &T::StaticType(); }};
    }
    static Value To(const Ref<T>& v) {
        if (!v) {
            return std::monostate{};
        }
        // The Value holds a weak reference, so a script that keeps it does not keep the object
        // alive.
        return v.Weak();
    }
    static Ref<T> From(const Value& v) {
        if (std::holds_alternative<std::monostate>(v)) {
            return {};
        }
        const auto* weak = std::get_if<std::weak_ptr<Object>>(&v);
        if (weak == nullptr) {
            ThrowValueMismatch("an object reference", v);
        }
        // Locking keeps the object alive through the cast and until the new Ref exists. If it has
        // already gone, the script's reference arrives as an empty Ref, not as an error.
        const std::shared_ptr<Object> target = weak->lock();
        if (!target) {
            return {};
        }
        // Checks the real class of the object: a reference to a base class is accepted when the
        // object behind it is a T, and any other object is refused with both type names in the
        // message.
        T* typed = dynamic_cast<T*>(target.get());
        if (typed == nullptr) {
            throw System::InvalidCastException(
                fmt::format("{} is not a {}", target->GetTypeInfo().fullName, T::StaticType().fullName));
        }
        return Ref<T>(typed);
    }
};

template <typename X>
struct ValueTraits<std::vector<X>> {
    static FieldType Type() {
        // The element description sits behind a shared pointer, since a FieldType cannot contain
        // another FieldType by value. Lists of lists nest through the same call.
        return {FieldKind::List, nullptr, std::make_shared<const FieldType>(ValueTraits<X>::Type())};
    }
    static Value To(const std::vector<X>& v) {
        // A new list is filled on each call, so adding or removing items in a script does not
        // change the C++ vector; the vector has to be assigned back as a whole.
        auto list = std::make_shared<ValueList>();
        list->items.reserve(v.size());
        for (const X& x : v) {
            list->items.push_back(ValueTraits<X>::To(x));
        }
        return list;
    }
    static std::vector<X> From(const Value& v) {
        const auto* list = std::get_if<std::shared_ptr<ValueList>>(&v);
        // Unlike texts and bytes, nothing does not pass for an empty list. An optional list is the
        // way to allow it.
        if (list == nullptr || !*list) {
            ThrowValueMismatch("a list", v);
        }
        std::vector<X> out;
        out.reserve((*list)->items.size());
        for (const Value& item : (*list)->items) {
            // An item that does not convert throws out of the whole call. The result is still a
            // local at that point, so no half-filled vector reaches the caller.
            out.push_back(ValueTraits<X>::From(item));
        }
        return out;
    }
};

// Byte arrays cross as texts of the same bytes.
template <>
struct ValueTraits<std::vector<uint8_t>> {
    static FieldType Type() { return {FieldKind::Bytes}; }
    // Built from a range, not from a C string, so zero bytes inside the array are kept. This full
    // specialisation takes precedence over the general one for vectors, which would make a list of
    // integers.
    static Value To(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }
    static std::vector<uint8_t> From(const Value& v) {
        if (const auto* s = std::get_if<std::string>(&v)) {
            return {s->begin(), s->end()};
        }
        if (std::holds_alternative<std::monostate>(v)) {
            return {};
        }
        ThrowValueMismatch("bytes", v);
    }
};

// The language's object type: whatever value comes.
template <>
struct ValueTraits<Value> {
    static FieldType Type() { return {FieldKind::Any}; }
    // Copying a Value copies what it holds, and a list is held by shared pointer, so both copies
    // refer to the same list.
    static Value To(const Value& v) { return v; }
    static Value From(const Value& v) { return v; }
};

// Structures (described by DescribeType with isStruct) cross as copies.
template <typename T>
requires(std::is_class_v<T>&& DescribedByFunction<T>) struct ValueTraits<T> {
    static FieldType Type() {
        return {FieldKind::Struct, [] { return &DescribeType(std::type_identity<T>{}); }};
    }
    static Value To(const T& v) {
        // The HostRef owns a fresh copy, so what a script does to it leaves the original
        // untouched. The type pointer beside it is what From checks, as the object itself is
        // stored without its type.
        return HostRef{&DescribeType(std::type_identity<T>{}), std::make_shared<T>(v)};
    }
    static T From(const Value& v) {
        const auto* ref = std::get_if<HostRef>(&v);
        // Types are compared by address and must be identical, because the cast below turns a void
        // pointer straight into a T. This needs DescribeType to return the same object on each
        // call.
        if (ref == nullptr || ref->type != &DescribeType(std::type_identity<T>{}) || !ref->object) {
            ThrowValueMismatch(DescribeType(std::type_identity<T>{}).fullName.c_str(), v);
        }
        return *static_cast<const T*>(ref->object.get());
    }
};

// Host objects that are not engine objects, held by shared ownership.
template <typename T>
requires(!std::is_base_of_v<Object, T> &&
         (DescribedByStatic<T> || DescribedByFunction<T>)) struct ValueTraits<std::shared_ptr<T>> {
    static FieldType Type() {
        return {FieldKind::Object, [] { return &TypeOf<T>(); }};
    }
    static Value To(const std::shared_ptr<T>& v) {
        if (!v) {
            return std::monostate{};
        }
        // The object is shared, not copied, and a pointer to const loses its const here, because
        // HostRef stores a plain void pointer. TypeOf<T> records the static type, which CastTo
        // needs later to interpret that pointer.
        return HostRef{&TypeOf<T>(),
                       std::static_pointer_cast<void>(std::const_pointer_cast<std::remove_const_t<T>>(v))};
    }
    static std::shared_ptr<T> From(const Value& v) {
        if (std::holds_alternative<std::monostate>(v)) {
            return {};
        }
        const auto* ref = std::get_if<HostRef>(&v);
        // A more derived type is accepted where T is expected; without a type there is nothing to
        // check the void pointer against, so that is refused too.
        if (ref == nullptr || ref->type == nullptr || !ref->type->IsSameOrSubclassOf(TypeOf<T>())) {
            ThrowValueMismatch(TypeOf<T>().fullName.c_str(), v);
        }
        // Under multiple inheritance the T part of an object may lie at another address than the
        // object itself, so the pointer is converted through the descriptions and not simply
        // reinterpreted.
        void* self = ref->type->CastTo(ref->object.get(), TypeOf<T>());
        // The aliasing constructor: the result points at the T part but shares ownership of the
        // whole object, so the right destructor runs when the last owner goes.
        return std::shared_ptr<T>(ref->object, static_cast<T*>(self));
    }
};

// A value that may be absent: the type of X marked nullable; nothing crosses as an empty Value.
template <typename X>
struct ValueTraits<std::optional<X>> {
    static FieldType Type() {
        // Works on a copy of X's description, so marking it nullable does not affect places where
        // a plain X is used.
        FieldType t = ValueTraits<X>::Type();
        t.nullable = true;
        return t;
    }
    static Value To(const std::optional<X>& v) {
        if (!v) {
            return std::monostate{};
        }
        return ValueTraits<X>::To(*v);
    }
    static std::optional<X> From(const Value& v) {
        // Must come before X's own conversion, which may read nothing differently: for an optional
        // text, nothing becomes nullopt here, while the text conversion alone would give "".
        if (std::holds_alternative<std::monostate>(v)) {
            return std::nullopt;
        }
        return ValueTraits<X>::From(v);
    }
};

// Host classes that name their own run-time type, as engine objects do.
template <typename T>
concept ReportsOwnType = std::is_polymorphic_v<T> && requires(const T& t) {
    { t.GetTypeInfo() } -> std::same_as<const TypeInfo&>;
};

// "System.Action`2[System.Int32,System.String]"; a result, when there is one, is the last of `types`.
inline std::string CallableName(bool returnsValue, const std::vector<FieldType>& types) {
    std::string name = returnsValue ? "System.Func" : "System.Action";
    // Only a function without parameters and without a result gets here, so the bare name is
    // always "System.Action". A result alone already counts as one type and gives
    // "System.Func`1[...]".
    if (types.empty()) {
        return name;
    }
    name += fmt::format("`{}[", types.size());
    for (size_t i = 0; i < types.size(); ++i) {
        name += (i == 0 ? "" : ",") + types[i].FullName();
    }
    return name + "]";
}

// A host function handed to a script.
template <typename R, typename... A>
class FunctionCallable final : public Callable {
  public:
    // Takes over the function, so whatever it captured lives as long as this callable.
    explicit FunctionCallable(std::function<R(A...)> f) : f_(std::move(f)) {}
    Value Invoke(std::span<const Value> args) override {
        // The count must match exactly: a C++ function object carries no default values that could
        // fill a gap. The check also keeps Call from reading past the end of the span.
        if (args.size() != sizeof...(A)) {
            throw System::ArgumentException(
                fmt::format("the callback takes {} argument(s), got {}", sizeof...(A), args.size()));
        }
        return Call(args, std::index_sequence_for<A...>{});
    }

  private:
    template <size_t... I>
    Value Call(std::span<const Value> args, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            // The two packs expand together, args[0] going to the first parameter type and so on.
            // C++ leaves open in which order the arguments are converted, so conversions must not
            // depend on one another.
            f_(ValueTraits<std::decay_t<A>>::From(args[I])...);
            // A function without a result answers with an empty Value, so callers get a Value in
            // either case.
            return std::monostate{};
        } else {
            return ValueTraits<std::decay_t<R>>::To(f_(ValueTraits<std::decay_t<A>>::From(args[I])...));
        }
    }
    std::function<R(A...)> f_;
};

// Callbacks: a script function arrives as a Callable and is called with converted values.
template <typename R, typename... A>
struct ValueTraits<std::function<R(A...)>> {
    static FieldType Type() {
        // Built once for each C++ signature and shared by every FieldType made from it, so copying
        // such a description copies only a pointer.
        static const std::shared_ptr<const CallableSignature> signature = [] {
            auto s = std::make_shared<CallableSignature>();
            s->params = {ValueTraits<std::decay_t<A>>::Type()...};
            if constexpr (!std::is_void_v<R>) {
                s->result = std::make_shared<const FieldType>(ValueTraits<std::decay_t<R>>::Type());
                std::vector<FieldType> all = s->params;
                // The result goes last, where CallableName expects it; for int(std::string) the
                // list holds the text type and then the integer type.
                all.push_back(*s->result);
                s->fullName = CallableName(true, all);
            } else {
                s->fullName = CallableName(false, s->params);
            }
            return s;
        }();
        FieldType t{FieldKind::Callable};
        t.signature = signature;
        return t;
    }
    static Value To(const std::function<R(A...)>& f) {
        // An empty std::function crosses as nothing; wrapped as a callable it would only throw
        // once a script called it.
        if (!f) {
            return std::monostate{};
        }
        return std::static_pointer_cast<Callable>(std::make_shared<FunctionCallable<R, A...>>(f));
    }
    static std::function<R(A...)> From(const Value& v) {
        if (std::holds_alternative<std::monostate>(v)) {
            return {};
        }
        const auto* callable = std::get_if<std::shared_ptr<Callable>>(&v);
        if (callable == nullptr || !*callable) {
            ThrowValueMismatch("a callable", v);
        }
        // Captures the shared pointer by value, so the script function stays alive as long as the
        // returned std::function or a copy of it does.
        return [c = *callable](A... a) -> R {
            // std::array allows a size of 0, which a plain array does not, so callbacks without
            // parameters work as well.
            const std::array<Value, sizeof...(A)> args{ValueTraits<std::decay_t<A>>::To(a)...};
            Value result = c->Invoke(std::span<const Value>(args.data(), args.size()));
            if constexpr (!std::is_void_v<R>) {
                // A script that returns the wrong kind of value makes this throw in the C++ code
                // that called the callback. For a void callback the result is dropped unread.
                return ValueTraits<std::decay_t<R>>::From(result);
            }
        };
    }
};

// What a callable takes and returns: function pointers, member function pointers (the class apart) and
// lambdas.
template <typename F>
struct CallTraits : CallTraits<decltype(&F::operator())> {
    // Set again because the base describes the closure's operator(), which is itself a member
    // function and would report true. Reading the address of operator() also means that a generic
    // lambda, or an object with several call operators, cannot be described.
    static constexpr bool isMember = false;
};
template <typename R, typename... A>
struct CallTraits<R (*)(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
    static constexpr bool isMember = false;
};
// A bare function type, handled like the pointer it decays to.
template <typename R, typename... A>
struct CallTraits<R(A...)> : CallTraits<R (*)(A...)> {};
template <typename C, typename R, typename... A>
struct CallTraits<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    using Args = std::tuple<A...>;
    // Tells TypeBuilder::Method that the object comes from the pointer's class and is not among
    // Args.
    static constexpr bool isMember = true;
};
// Const makes a different pointer type, and so does noexcept, so each combination needs its own
// specialisation. All of them lead back to the plain form.
template <typename C, typename R, typename... A>
struct CallTraits<R (C::*)(A...) const> : CallTraits<R (C::*)(A...)> {};
template <typename C, typename R, typename... A>
struct CallTraits<R (C::*)(A...) noexcept> : CallTraits<R (C::*)(A...)> {};
template <typename C, typename R, typename... A>
struct CallTraits<R (C::*)(A...) const noexcept> : CallTraits<R (C::*)(A...)> {};
template <typename R, typename... A>
struct CallTraits<R (*)(A...) noexcept> : CallTraits<R (*)(A...)> {};

// Splits off the first parameter, which in an instance method lambda is the object. There is no
// version for an empty tuple, so a lambda without parameters fails to compile as an instance
// method.
template <typename Tuple>
struct TupleTail;
template <typename H, typename... Rest>
struct TupleTail<std::tuple<H, Rest...>> {
    using Head = H;
    using Type = std::tuple<Rest...>;
};

template <typename Tuple>
std::vector<ParamInfo> ParamsOf() {
    // The null tuple pointer serves only to deduce the parameter types and is never dereferenced.
    // No tuple has to be built, so parameter types without a default constructor work too.
    return []<typename... A>(std::tuple<A...>*) {
        return std::vector<ParamInfo>{ParamInfo{ValueTraits<std::decay_t<A>>::Type()}...};
    }(static_cast<Tuple*>(nullptr));
}

template <typename R>
FieldType ResultOf() {
    // Void has no ValueTraits, so it must be split off at compile time before the other branch is
    // instantiated.
    if constexpr (std::is_void_v<R>) {
        return {FieldKind::Void};
    } else {
        return ValueTraits<std::decay_t<R>>::Type();
    }
}

// Calls `call(args[0], args[1], ...)` with each value converted to the parameter type of `Tuple`.
template <typename R, typename Tuple, typename Call>
Value InvokeWithValues(Call&& call, std::span<const Value> args) {
    // The tuple pointer supplies the types A and the index sequence the positions I, which expand
    // side by side: for (int, std::string), args[0] converts to int and args[1] to a text. The
    // count is not tested here, so args must hold a value for each parameter, with defaults
    // already filled in.
    return [&]<typename... A, size_t... I>(std::tuple<A...>*, std::index_sequence<I...>) -> Value {
        if constexpr (std::is_void_v<R>) {
            call(ValueTraits<std::decay_t<A>>::From(args[I])...);
            return std::monostate{};
        } else {
            // The result is decayed first, so a method that returns a const reference is converted
            // as a plain value.
            return ValueTraits<std::decay_t<R>>::To(call(ValueTraits<std::decay_t<A>>::From(args[I])...));
        }
    }(static_cast<Tuple*>(nullptr), std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}

// Structures as ValueTraits copies them: classes described by a DescribeType function.
template <typename M>
constexpr bool IsStructParam = std::is_class_v<std::remove_cvref_t<M>>&&
    DescribedByFunction<std::remove_cvref_t<M>>&& std::is_copy_constructible_v<std::remove_cvref_t<M>>;

// Parameters and results that a ScalarCall can carry: booleans, numbers, described enumerations and
// structures (by address).
template <typename M>
constexpr bool IsScalarParam =
    std::is_arithmetic_v<std::remove_cvref_t<M>> || DescribedEnum<std::remove_cvref_t<M>> || IsStructParam<M>;

template <typename R, typename Tuple>
constexpr bool IsScalarSignature = [] {
    return []<typename... A>(std::tuple<A...>*) {
        // One unsuitable type is enough to rule a signature out: void(int, float) qualifies,
        // void(int, std::string) does not and can be called through Values only. With no
        // parameters the fold gives true, so the result alone decides.
        return (std::is_void_v<R> || IsScalarParam<R>)&&(IsScalarParam<A> && ...);
    }(static_cast<Tuple*>(nullptr));
}();

template <typename M>
M FromScalar(const ScalarValue& v) {
    if constexpr (IsStructParam<M>) {
        // A structure travels by address and is copied here; the address must be that of a live M
        // during the call.
        return *static_cast<const M*>(v.p);
    } else if constexpr (std::is_same_v<M, bool>) {
        return v.b;
    } else if constexpr (std::is_floating_point_v<M>) {
        return static_cast<M>(v.d);
    } else {
        return static_cast<M>(v.i);  // integers and enumerations, already range-checked by the caller
    }
}

template <typename M>
void ToScalar(M value, ScalarValue& out) {
    // A structure is constructed in place at out.p, so the caller must first point it at raw
    // memory large and aligned enough for M, and must destroy the value afterwards. The
    // structSize, structAlign and destroyAt entries set by Struct give what is needed for that.
    // Numbers and booleans are written into the ScalarValue itself.
    if constexpr (IsStructParam<M>) {
        ::new (out.p) M(std::move(value));
    } else if constexpr (std::is_same_v<M, bool>) {
        out.b = value;
    } else if constexpr (std::is_floating_point_v<M>) {
        out.d = static_cast<double>(value);
    } else {
        out.i = static_cast<int64_t>(value);
    }
}

// Calls `call(args[0], args[1], ...)` with each scalar converted to the parameter type of `Tuple`.
template <typename R, typename Tuple, typename Call>
void InvokeWithScalars(Call&& call, const ScalarValue* args, ScalarValue* result) {
    [&]<typename... A, size_t... I>(std::tuple<A...>*, std::index_sequence<I...>) {
        // For a void call the result is not touched, so it is dereferenced only when there is
        // something to store.
        if constexpr (std::is_void_v<R>) {
            call(FromScalar<std::remove_cvref_t<A>>(args[I])...);
        } else {
            ToScalar<std::remove_cvref_t<R>>(call(FromScalar<std::remove_cvref_t<A>>(args[I])...), *result);
        }
    }(static_cast<Tuple*>(nullptr), std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}

// Collects a TypeInfo step by step: each call adds to info_ and returns the builder, and Build
// hands the finished description over. Members and methods are stored as functions taking an
// untyped self, which must point to a T. Each gets a general route through Value and, where its
// types allow, a second one through ScalarValue that avoids making Values. Calls that refine an
// entry, such as Defaults, Alias and MarshalAs, act on the last one added, so their order matters.
template <typename T>
class TypeBuilder {
  public:
    explicit TypeBuilder(std::string fullName) {
        info_.fullName = std::move(fullName);
        if constexpr (std::is_base_of_v<Object, T>) {
            // Gives null when the object is not a T, since an Object pointer says nothing about
            // its real class.
            info_.fromObject = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
            info_.isEngineObject = true;
        } else if constexpr (ReportsOwnType<T>) {
            info_.actualTypeOf = [](void* self) -> std::pair<const TypeInfo*, void*> {
                T* object = static_cast<T*>(self);
                // Casting to void* yields the start of the most derived object, which is the
                // address that belongs with the type GetTypeInfo reports. The pointer passed in
                // may refer to a base part somewhere inside it.
                return {&object->GetTypeInfo(), dynamic_cast<void*>(object)};
            };
        }
    }

    template <typename B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        // Fetches the base's description at once, so that one is complete before this one; two
        // classes must therefore not name each other as base.
        info_.base = &B::StaticType();
        // Goes through T* first, because a void pointer cannot be adjusted. With several bases the
        // B part may lie at another address than the T.
        info_.toBase = [](void* self) -> void* { return static_cast<B*>(static_cast<T*>(self)); };
        return *this;
    }

    // An engine object kept outside scenes, which scene files name by its asset name (see AssetStore).
    TypeBuilder& Asset(std::shared_ptr<Object> (*makeNamed)(std::string_view) = nullptr) {
        info_.isAsset = true;
        info_.makeNamedAsset = makeNamed;
        return *this;
    }

    // Components get a factory so that scene files can create them by name.
    TypeBuilder& Creatable() {
        // Needs T to be default constructible, and only for types that call Creatable.
        info_.createComponent = [] { return std::make_shared<T>(); };
        return *this;
    }

    // A serialized field: stored in scenes and templates, readable and writable by scripts.
    template <typename M>
    TypeBuilder& Field(std::string name, M T::*member) {
        MemberInfo m;
        m.name = std::move(name);
        m.type = ValueTraits<M>::Type();
        m.serialized = true;
        m.isField = true;
        // Captures the member pointer, an offset within the class rather than an address, so the
        // same function serves every object of type T.
        m.get = [member](const void* self) {
            return ValueTraits<M>::To(static_cast<const T*>(self)->*member);
        };
        m.set = [member](void* self, const Value& v) {
            // The conversion finishes before the assignment starts, so a value of the wrong kind
            // throws and leaves the field as it was.
            static_cast<T*>(self)->*member = ValueTraits<M>::From(v);
        };
        if constexpr (IsScalarParam<M>) {
            using Pointer = M T::*;
            // The scalar functions below capture nothing and get the member pointer through an
            // untyped argument instead. They cast it back to Pointer, so what is stored here must
            // be exactly of that type.
            m.scalarAccessor = std::make_shared<Pointer>(member);
            m.scalarGet = [](const void* accessor, const void* self, ScalarValue& out) {
                ToScalar<M>(static_cast<const T*>(self)->*(*static_cast<const Pointer*>(accessor)), out);
            };
            m.scalarSet = [](const void* accessor, void* self, const ScalarValue& in) {
                static_cast<T*>(self)->*(*static_cast<const Pointer*>(accessor)) = FromScalar<M>(in);
            };
        }
        info_.members.push_back(std::move(m));
        return *this;
    }

    // A property with a getter and an optional setter; not serialized.
    template <typename G, typename S = std::nullptr_t>
    TypeBuilder& Property(std::string name, G getter, S setter = nullptr) {
        using M = std::decay_t<std::invoke_result_t<G, const T&>>;
        // M is the getter's result without reference or const, so a getter may return a const
        // reference and the setter still receives a value of its own.
        MemberInfo m;
        m.name = std::move(name);
        m.type = ValueTraits<M>::Type();
        m.get = [getter](const void* self) {
            // std::invoke treats member function pointers and lambdas taking the object alike,
            // which is why Transform can mix both in one description.
            return ValueTraits<M>::To(std::invoke(getter, *static_cast<const T*>(self)));
        };
        // Without a setter m.set stays empty, which marks the property as read-only.
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            m.set = [setter](void* self, const Value& v) {
                std::invoke(setter, *static_cast<T*>(self), ValueTraits<M>::From(v));
            };
        }
        if constexpr (IsScalarParam<M>) {
            using Accessors = std::pair<G, S>;
            // Getter and setter share one stored pair, so a single accessor pointer serves both
            // functions. A property without a setter stores a null pointer in the second place,
            // and scalarSet is left unset below.
            m.scalarAccessor = std::make_shared<Accessors>(getter, setter);
            m.scalarGet = [](const void* accessor, const void* self, ScalarValue& out) {
                const auto& pair = *static_cast<const Accessors*>(accessor);
                ToScalar<M>(std::invoke(pair.first, *static_cast<const T*>(self)), out);
            };
            if constexpr (!std::is_same_v<S, std::nullptr_t>) {
                m.scalarSet = [](const void* accessor, void* self, const ScalarValue& in) {
                    const auto& pair = *static_cast<const Accessors*>(accessor);
                    std::invoke(pair.second, *static_cast<T*>(self), FromScalar<M>(in));
                };
            }
        }
        info_.members.push_back(std::move(m));
        return *this;
    }

    // A property that scene files store: set through its setter, so that a stored value gets the same
    // checks and side effects as one a script writes.
    template <typename G, typename S>
    TypeBuilder& SerializedProperty(std::string name, G getter, S setter) {
        Property(std::move(name), getter, setter);
        // Property has just appended the entry, so the last member is the one to mark.
        info_.members.back().serialized = true;
        return *this;
    }

    // A structure: copied by value whenever it crosses.
    TypeBuilder& Struct() {
        static_assert(std::is_copy_constructible_v<T>);
        info_.isStruct = true;
        info_.structSize = sizeof(T);
        info_.structAlign = alignof(T);
        // The storage must be raw memory of at least structSize bytes, aligned to structAlign. A T
        // is constructed there, not assigned, so any earlier value must have been destroyed.
        info_.copyInto = [](void* storage, const void* value) {
            new (storage) T(*static_cast<const T*>(value));
        };
        // Left empty for types whose destructor does nothing, so a caller can skip the step for
        // them.
        if constexpr (!std::is_trivially_destructible_v<T>) {
            info_.destroyAt = [](void* storage) { static_cast<T*>(storage)->~T(); };
        }
        info_.copyToRef = [](const void* value) {
            // Copies the value into shared ownership, so the HostRef stays valid after the storage
            // it was read from is reused.
            return HostRef{&TypeOf<T>(), std::make_shared<T>(*static_cast<const T*>(value))};
        };
        // A structure without a default constructor can still be described; it just gets no
        // makeDefault.
        if constexpr (std::is_default_constructible_v<T>) {
            info_.makeDefault = [] { return HostRef{&TypeOf<T>(), std::make_shared<T>()}; };
        }
        return *this;
    }

    // A class of static members only.
    TypeBuilder& StaticClass() {
        info_.isStaticClass = true;
        return *this;
    }

    // A field that scripts read and write but scene files do not store.
    template <typename M>
    TypeBuilder& ScriptField(std::string name, M T::*member) {
        Field(std::move(name), member);
        // Field appends with serialized set, so it is turned off on that last entry.
        info_.members.back().serialized = false;
        return *this;
    }

    // An instance method: a member function pointer of T (or a base), or a callable whose first parameter
    // is T& or const T&. Several calls with one name make overloads.
    template <typename F>
    TypeBuilder& Method(std::string name, F f) {
        using Traits = CallTraits<F>;
        // Splits F into result and parameters at compile time. A member function pointer keeps its
        // object apart from the parameters; a lambda or function has it as the first parameter,
        // which the second branch strips off.
        MethodInfo m;
        m.name = std::move(name);
        m.result = ResultOf<typename Traits::Result>();
        if constexpr (Traits::isMember) {
            static_assert(std::is_base_of_v<typename Traits::Class, T>);
            m.params = ParamsOf<typename Traits::Args>();
            m.invoke = [f](void* self, std::span<const Value> args) {
                T* object = static_cast<T*>(self);
                return InvokeWithValues<typename Traits::Result, typename Traits::Args>(
                    [&](auto&&... a) -> decltype(auto) {
                        // Forwards the converted values, so a parameter taken by value is moved
                        // into the method and not copied again.
                        return (object->*f)(std::forward<decltype(a)>(a)...);
                    },
                    args);
            };
            if constexpr (IsScalarSignature<typename Traits::Result, typename Traits::Args>) {
                // Keeps a copy of f behind an untyped pointer. The call function below captures
                // nothing and finds the method through its first argument, as the scalar accessors
                // of fields do.
                m.scalarFunction = std::make_shared<F>(f);
                m.scalarCall = [](void* function, void* self, const ScalarValue* args, ScalarValue* result) {
                    T* object = static_cast<T*>(self);
                    F& method = *static_cast<F*>(function);
                    InvokeWithScalars<typename Traits::Result, typename Traits::Args>(
                        [&](auto... a) -> decltype(auto) { return (object->*method)(a...); }, args, result);
                };
            }
        } else {
            using Tail = TupleTail<typename Traits::Args>;
            // Catches a lambda whose first parameter is some other type; self is cast to T without
            // a check at run time, so the mismatch has to stop the build.
            static_assert(std::is_same_v<std::remove_cvref_t<typename Tail::Head>, T>,
                          "the first parameter of an instance method lambda is the object");
            // The object is left out, so scripts see only the rest: the lambda (T&, Ref<T>, bool)
            // has two parameters.
            m.params = ParamsOf<typename Tail::Type>();
            m.invoke = [f](void* self, std::span<const Value> args) {
                T& object = *static_cast<T*>(self);
                return InvokeWithValues<typename Traits::Result, typename Tail::Type>(
                    [&](auto&&... a) -> decltype(auto) { return f(object, std::forward<decltype(a)>(a)...); },
                    args);
            };
            if constexpr (IsScalarSignature<typename Traits::Result, typename Tail::Type>) {
                m.scalarFunction = std::make_shared<F>(f);
                m.scalarCall = [](void* function, void* self, const ScalarValue* args, ScalarValue* result) {
                    T& object = *static_cast<T*>(self);
                    F& method = *static_cast<F*>(function);
                    InvokeWithScalars<typename Traits::Result, typename Tail::Type>(
                        [&](auto... a) -> decltype(auto) { return method(object, a...); }, args, result);
                };
            }
        }
        info_.methods.push_back(std::move(m));
        // Steers a Defaults call that follows to this method and not to an earlier constructor.
        lastWasConstructor_ = false;
        return *this;
    }

    // A static method: a function pointer or a callable.
    template <typename F>
    TypeBuilder& StaticMethod(std::string name, F f) {
        using Traits = CallTraits<F>;
        // A member function pointer would need an object, and a static call has none to give.
        static_assert(!Traits::isMember);
        MethodInfo m;
        m.name = std::move(name);
        m.isStatic = true;
        m.result = ResultOf<typename Traits::Result>();
        m.params = ParamsOf<typename Traits::Args>();
        // The first argument is ignored; it is there so that static and instance methods share one
        // signature.
        m.invoke = [f](void*, std::span<const Value> args) {
            return InvokeWithValues<typename Traits::Result, typename Traits::Args>(
                [&](auto&&... a) -> decltype(auto) { return f(std::forward<decltype(a)>(a)...); }, args);
        };
        if constexpr (IsScalarSignature<typename Traits::Result, typename Traits::Args>) {
            m.scalarFunction = std::make_shared<F>(f);
            m.scalarCall = [](void* function, void*, const ScalarValue* args, ScalarValue* result) {
                F& method = *static_cast<F*>(function);
                InvokeWithScalars<typename Traits::Result, typename Traits::Args>(
                    [&](auto... a) -> decltype(auto) { return method(a...); }, args, result);
            };
        }
        info_.methods.push_back(std::move(m));
        lastWasConstructor_ = false;
        return *this;
    }

    // An open generic method of `arity` type arguments (see MethodInfo::makeGenericMethod).
    TypeBuilder& GenericMethod(std::string name, int arity, std::function<bool(GenericArgs)> constraints,
                               std::function<std::shared_ptr<const MethodInfo>(GenericArgs)> close,
                               bool isStatic = false) {
        // Parameters, result and invoke stay empty, since they are not known until the type
        // arguments are. The closer returns a separate MethodInfo that has them.
        MethodInfo m;
        m.name = std::move(name);
        m.isStatic = isStatic;
        m.genericArity = arity;
        m.genericConstraints = std::move(constraints);
        m.makeGenericMethod = std::move(close);
        info_.methods.push_back(std::move(m));
        lastWasConstructor_ = false;
        return *this;
    }

    // One instance method of T on its own, as Method describes it: what a generic method's closer makes.
    template <typename F>
    static std::shared_ptr<const MethodInfo> MethodOf(std::string name, F f) {
        // A throwaway builder with an empty type name: Build is never called, and only the method
        // it has just collected is moved out. A closed generic method thus gets the same invoke
        // and scalar routes as an ordinary one.
        TypeBuilder builder("");
        builder.Method(std::move(name), std::move(f));
        return std::make_shared<const MethodInfo>(std::move(builder.info_.methods.back()));
    }

    // Another name for the method described last.
    TypeBuilder& Alias(std::string alias) {
        info_.methods.back().aliases.push_back(std::move(alias));
        return *this;
    }

    // Defaults for the trailing parameters of the method (or constructor) described last.
    TypeBuilder& Defaults(std::vector<Value> defaults) {
        std::vector<ParamInfo>& params =
            lastWasConstructor_ ? info_.constructors.back().params : info_.methods.back().params;
        // Checked first because the subtraction below is unsigned and would wrap round to a huge
        // index.
        if (defaults.size() > params.size()) {
            throw System::ArgumentException("more defaults than parameters");
        }
        // Defaults line up with the end of the list: two parameters and one default give first =
        // 1, so only the second gets a value. The values are stored as given and not compared with
        // the parameter types here.
        const size_t first = params.size() - defaults.size();
        for (size_t i = 0; i < defaults.size(); ++i) {
            params[first + i].defaultValue = std::move(defaults[i]);
        }
        return *this;
    }

    // How a parameter (index) or the result (-1) of the method described last crosses into scripts.
    TypeBuilder& MarshalAs(int index, int marshalKind, std::vector<std::string> members = {}) {
        MethodInfo& m = info_.methods.back();
        // An index beyond the parameters throws from at(), so a wrong number shows while the type
        // is being described.
        FieldType& type = index < 0 ? m.result : m.params.at(static_cast<size_t>(index)).type;
        type.marshalAs = marshalKind;
        type.marshalMembers = std::make_shared<const std::vector<std::string>>(std::move(members));
        return *this;
    }

    // How the field or property `name` (described before, instance or static) crosses into scripts.
    TypeBuilder& MarshalMember(const std::string& name, int marshalKind,
                               std::vector<std::string> members = {}) {
        // Instance members are searched before static ones, and only the first match is changed.
        for (std::vector<MemberInfo>* list : {&info_.members, &info_.staticMembers}) {
            for (MemberInfo& m : *list) {
                if (m.name == name) {
                    m.type.marshalAs = marshalKind;
                    // Moving the list inside a loop works only because the function returns right
                    // after it.
                    m.type.marshalMembers =
                        std::make_shared<const std::vector<std::string>>(std::move(members));
                    return *this;
                }
            }
        }
        // A misspelt name, or a call placed before the member was described, ends up here instead
        // of being silently ignored.
        throw System::ArgumentException("no member " + name + " to annotate");
    }

    // How values of this type cross into scripts wherever their place carries no annotation of its own.
    TypeBuilder& MarshalType(int marshalKind, std::vector<std::string> members = {}) {
        info_.marshalAs = marshalKind;
        info_.marshalMembers = std::make_shared<const std::vector<std::string>>(std::move(members));
        return *this;
    }

    // A constructor from the listed parameter types. Structures (described by DescribeType) are built by
    // value; host classes (described by T::StaticType) under shared ownership.
    template <typename... A>
    TypeBuilder& Constructor() {
        // A type that has both kinds of description takes the second branch and is shared.
        if constexpr (DescribedByFunction<T> && !DescribedByStatic<T>) {
            // Braces let plain aggregates without a written constructor be built from their
            // fields; they also refuse narrowing conversions at compile time.
            return Constructor([](A... a) { return T{std::move(a)...}; });
        } else {
            return Constructor([](A... a) { return std::make_shared<T>(std::move(a)...); });
        }
    }

    // A constructor given by a factory: returns the new value (a structure, a shared_ptr<T>, a Ref<T>).
    template <typename F>
    TypeBuilder& Constructor(F factory) {
        using Traits = CallTraits<F>;
        ConstructorInfo c;
        c.params = ParamsOf<typename Traits::Args>();
        // The factory's result goes through its own ValueTraits, so a structure comes back as a
        // copy, while a shared_ptr or Ref comes back as a reference.
        c.create = [factory](std::span<const Value> args) {
            return InvokeWithValues<typename Traits::Result, typename Traits::Args>(
                [&](auto&&... a) -> decltype(auto) { return factory(std::forward<decltype(a)>(a)...); },
                args);
        };
        info_.constructors.push_back(std::move(c));
        // From here on Defaults refers to this constructor, until another method is described.
        lastWasConstructor_ = true;
        return *this;
    }

    // A static property: a getter with no parameters and an optional setter of one.
    template <typename G, typename S = std::nullptr_t>
    TypeBuilder& StaticProperty(std::string name, G getter, S setter = nullptr) {
        using M = std::decay_t<std::invoke_result_t<G>>;
        MemberInfo m;
        m.name = std::move(name);
        m.type = ValueTraits<M>::Type();
        // The object argument is ignored, since a static property has none; it keeps the signature
        // equal to that of instance members.
        m.get = [getter](const void*) { return ValueTraits<M>::To(std::invoke(getter)); };
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            m.set = [setter](void*, const Value& v) { std::invoke(setter, ValueTraits<M>::From(v)); };
        }
        info_.staticMembers.push_back(std::move(m));
        return *this;
    }

    // A static field: a variable that scripts read and, unless `readOnly`, write.
    template <typename M>
    TypeBuilder& StaticField(std::string name, M* variable, bool readOnly = false) {
        MemberInfo m;
        m.name = std::move(name);
        m.type = ValueTraits<M>::Type();
        m.isField = true;
        // Captures the address, so scripts always see the current value. The variable must outlive
        // the description, as one with static storage does.
        m.get = [variable](const void*) { return ValueTraits<M>::To(*variable); };
        // With no setter the field is read-only to scripts, though C++ code may still change it.
        if (!readOnly) {
            m.set = [variable](void*, const Value& v) { *variable = ValueTraits<M>::From(v); };
        }
        info_.staticMembers.push_back(std::move(m));
        return *this;
    }

    // obj[index]: a getter (const T&, I) -> V and an optional setter (T&, I, V).
    template <typename G, typename S = std::nullptr_t>
    TypeBuilder& Indexer(G getter, S setter = nullptr) {
        using Args = typename CallTraits<G>::Args;
        using I = std::decay_t<std::tuple_element_t<1, Args>>;
        using V = std::decay_t<typename CallTraits<G>::Result>;
        IndexerInfo indexer;
        indexer.indexes = {ValueTraits<I>::Type()};
        indexer.value = ValueTraits<V>::Type();
        indexer.get = [getter](void* self, std::span<const Value> at) {
            return ValueTraits<V>::To(getter(*static_cast<const T*>(self), ValueTraits<I>::From(at[0])));
        };
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            // Index and value are both converted before the setter runs, so a wrong kind for
            // either throws without touching the object.
            indexer.set = [setter](void* self, std::span<const Value> at, const Value& v) {
                setter(*static_cast<T*>(self), ValueTraits<I>::From(at[0]), ValueTraits<V>::From(v));
            };
        }
        info_.indexer = std::move(indexer);
        return *this;
    }

    // A class whose static methods scripts may call as methods of this type.
    template <typename U>
    TypeBuilder& Extension() {
        // Stores a function that finds U's description when it is needed, so U may in turn mention
        // T without the two initialising each other in a circle.
        info_.extensionTypes.push_back([] { return &TypeOf<U>(); });
        return *this;
    }

    TypeBuilder& ToString(std::function<std::string(const T&)> text) {
        // The text function runs only when a text is asked for, so it may use the finished
        // description, as Transform's does for the type's full name.
        info_.toString = [text = std::move(text)](const void* self) {
            return text(*static_cast<const T*>(self));
        };
        return *this;
    }

    // Moves the description out and leaves the builder without it, so this has to be the last call
    // of the chain.
    TypeInfo Build() { return std::move(info_); }

  private:
    TypeInfo info_;
    // True when the entry described last is a constructor; methods and constructors are kept in
    // separate lists, so Defaults cannot tell from the lists alone.
    bool lastWasConstructor_ = false;
};

// Describes an enumeration from its (name, value) pairs.
template <typename E>
TypeInfo DescribeEnum(std::string fullName, std::vector<EnumEntry> entries) {
    // Only the names and numbers are stored. ValueTraits casts between E and int64_t, so each
    // entry's value must equal that of its enumerator.
    TypeInfo info;
    info.fullName = std::move(fullName);
    info.isEnum = true;
    info.enumEntries = std::move(entries);
    return info;
}

// Describes an enumeration whose values combine bit by bit.
template <typename E>
TypeInfo DescribeFlags(std::string fullName, std::vector<EnumEntry> entries) {
    TypeInfo info = DescribeEnum<E>(std::move(fullName), std::move(entries));
    // Lets conversion from a number accept combinations that have no entry: with flags of 1 and 2,
    // a 3 need not be listed for IsEnumValue to be asked about it.
    info.isFlags = true;
    return info;
}

}  // namespace Platform
