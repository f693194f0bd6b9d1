// TypeBuilder<T>: the short, declarative description a type gives of itself:
//
//   void Probe::describe(TypeBuilder<Probe>& t) {
//     t.name("Probe");
//     t.field("speed", &Probe::speed);
//     t.field("hits", &Probe::hits, FieldAccess::Code);
//     t.operation("Alert", &Probe::Alert);          // void Alert(std::string)
//     t.operation("Fade", &Probe::Fade);            // Routine Fade(): started when called
//   }
//
// Operations take no argument or one of bool, int, float, string, an object reference
// (Ref<X> or X*) or a record (a struct with describeRecord, taken by value or const
// reference); they return nothing or a Routine, which is started on the component.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/registry/Registry.h"
#include "platform/core/registry/ValueCodec.h"

namespace platform {

namespace detail {

template <class A>
struct ArgumentOf {
  using Stored = std::decay_t<A>;
  static Stored& pass(Stored& v) { return v; }
};
template <class X>
struct ArgumentOf<X*> {
  using Stored = Ref<X>;
  static X* pass(Stored& v) { return v.get(); }
};

template <class A>
inline constexpr bool kAllowedArgument =
    std::is_same_v<A, bool> || std::is_same_v<A, int> || std::is_same_v<A, float> ||
    std::is_same_v<A, std::string> || std::is_pointer_v<A>;
template <class X>
inline constexpr bool kAllowedArgumentRef = false;
template <class X>
inline constexpr bool kAllowedArgumentRef<Ref<X>> = true;

template <class T, class R>
Status finishCall(T& self, R&& result) {
  if constexpr (std::is_same_v<std::decay_t<R>, Routine>) {
    if constexpr (std::is_base_of_v<Component, T>) {
      // Refused (an inactive object, no scheduler): the call did not do what it says.
      if (!self.startRoutine(std::move(result))) return Status::fail("the routine could not start");
      return Status::ok();
    } else {
      static_assert(std::is_base_of_v<Component, T>, "only components start routines");
    }
  }
  return Status::ok();
}

template <class T, class F, class... A>
Status invokeOn(T& self, F& f, A&&... args) {
  using R = std::invoke_result_t<F&, T&, A...>;
  static_assert(std::is_void_v<R> || std::is_same_v<R, Routine>,
                "a registered operation returns nothing or a Routine");
  if constexpr (std::is_void_v<R>) {
    std::invoke(f, self, std::forward<A>(args)...);
    return Status::ok();
  } else {
    return finishCall(self, std::invoke(f, self, std::forward<A>(args)...));
  }
}

// The argument list of a member function or of a callable taking (T&, ...).
template <class F>
struct Signature : Signature<decltype(&F::operator())> {};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...)> {
  using Args = std::tuple<A...>;
};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...) const> {
  using Args = std::tuple<A...>;
};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...) noexcept> {
  using Args = std::tuple<A...>;
};

template <class F, bool kMember = std::is_member_function_pointer_v<F>>
struct OperationArgs;
template <class F>
struct OperationArgs<F, true> {
  using Args = typename Signature<F>::Args;  // (A...)
};
template <class F>
struct OperationArgs<F, false> {
  // A callable (T&, A...): drop the receiver.
  template <class Tuple>
  struct DropFirst;
  template <class First, class... Rest>
  struct DropFirst<std::tuple<First, Rest...>> {
    using type = std::tuple<Rest...>;
  };
  using Args = typename DropFirst<typename Signature<F>::Args>::type;
};

}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  TypeBuilder(TypeInfo& info, Registry& registry) : info_(info), registry_(registry) {}

  TypeBuilder& name(std::string typeName) {
    info_.name = std::move(typeName);
    return *this;
  }

  template <class M>
  TypeBuilder& field(std::string fieldName, M T::*member, FieldAccess access = FieldAccess::Scene) {
    using Codec = ValueCodec<M>;
    addField<M>(
        std::move(fieldName), access,
        [member](const Object& o) { return Codec::encode(static_cast<const T&>(o).*member); },
        [member](Object& o, const Value& v) {
          return Codec::decode(v, static_cast<T&>(o).*member);
        });
    return *this;
  }

  // A field whose values must also pass `check`, which returns what is wrong with a value
  // ("takes a positive width") or nothing; setting a value that fails it is refused.
  template <class M>
  TypeBuilder& field(std::string fieldName, M T::*member,
                     std::type_identity_t<std::function<std::string(const M&)>> check,
                     FieldAccess access = FieldAccess::Scene) {
    field(std::move(fieldName), member, access);
    info_.fields.back().check = [check = std::move(check)](const Value& v) {
      M decoded{};
      // A value of the wrong type is for the setter to refuse, with its own message.
      return ValueCodec<M>::decode(v, decoded) ? check(decoded) : std::string();
    };
    return *this;
  }

  // A string naming a file by its path under the content folder ("" for none). Loaders
  // refuse a path that would leave the folder or names no file.
  TypeBuilder& contentPath(std::string fieldName, std::string T::*member,
                           FieldAccess access = FieldAccess::Scene) {
    field(std::move(fieldName), member, access);
    FieldInfo& f = info_.fields.back();
    auto desc = std::make_shared<TypeDesc>(*f.desc);
    desc->contentPath = true;
    f.desc = std::move(desc);
    f.label = "content path";
    return *this;
  }

  // A field reached through accessors rather than a data member.
  template <class V>
  TypeBuilder& property(std::string fieldName, std::function<V(const T&)> get,
                        std::function<void(T&, V)> set, FieldAccess access = FieldAccess::Scene) {
    using Codec = ValueCodec<V>;
    addField<V>(
        std::move(fieldName), access,
        [get](const Object& o) { return Codec::encode(get(static_cast<const T&>(o))); },
        [set](Object& o, const Value& v) {
          V value{};
          if (!Codec::decode(v, value)) return false;
          set(static_cast<T&>(o), std::move(value));
          return true;
        });
    return *this;
  }

  // A value the code keeps that scene data cannot set but tools and tours may read.
  template <class V>
  TypeBuilder& readOnly(std::string fieldName, std::function<V(const T&)> get) {
    addField<V>(
        std::move(fieldName), FieldAccess::Code,
        [get](const Object& o) { return ValueCodec<V>::encode(get(static_cast<const T&>(o))); },
        [](Object&, const Value&) { return false; });
    return *this;
  }

  // A member function of T, or a callable taking (T&) or (T&, argument).
  template <class F>
  TypeBuilder& operation(std::string operationName, F f) {
    using Args = typename detail::OperationArgs<F>::Args;
    static_assert(std::tuple_size_v<Args> <= 1,
                  "a registered operation takes at most one argument");
    OperationInfo op;
    op.name = std::move(operationName);
    if constexpr (std::tuple_size_v<Args> == 0) {
      op.argument = ValueType::None;
      op.invoke = [f](Object& o, const Value&) mutable {
        return detail::invokeOn(static_cast<T&>(o), f);
      };
      op.startsRoutine = std::is_same_v<std::invoke_result_t<F&, T&>, Routine>;
    } else {
      using A = std::tuple_element_t<0, Args>;
      using Arg = detail::ArgumentOf<A>;
      using Stored = typename Arg::Stored;
      static_assert(detail::kAllowedArgument<std::decay_t<A>> ||
                        detail::kAllowedArgumentRef<Stored> || kRecord<Stored>,
                    "an operation's argument is bool, int, float, std::string, an object "
                    "reference (Ref<X> or X*) or a record");
      using Codec = ValueCodec<Stored>;
      op.argument = Codec::type;
      op.argumentLabel = Codec::label();
      op.startsRoutine = std::is_same_v<std::invoke_result_t<F&, T&, A>, Routine>;
      op.invoke = [f](Object& o, const Value& v) mutable {
        Stored stored{};
        if (!Codec::decode(v, stored)) {
          return Status::fail("the argument does not fit " + Codec::label());
        }
        return detail::invokeOn(static_cast<T&>(o), f, Arg::pass(stored));
      };
    }
    info_.operations.push_back(std::move(op));
    return *this;
  }

  // Takes the fields and operations of an already registered base type first.
  template <class Base>
  TypeBuilder& inherits() {
    static_assert(std::is_base_of_v<Base, T>, "inherits<Base>: Base must be a base of T");
    const TypeInfo* base = registry_.typeOf<Base>();
    if (base == nullptr) base = registry_.add<Base>();
    if (base != nullptr) {
      info_.fields.insert(info_.fields.begin(), base->fields.begin(), base->fields.end());
      info_.operations.insert(info_.operations.begin(), base->operations.begin(),
                              base->operations.end());
    }
    return *this;
  }

 private:
  template <class V>
  void addField(std::string fieldName, FieldAccess access, std::function<Value(const Object&)> get,
                std::function<bool(Object&, const Value&)> set) {
    FieldInfo f;
    f.name = std::move(fieldName);
    f.type = ValueCodec<V>::type;
    f.desc = ValueCodec<V>::desc();
    f.label = ValueCodec<V>::label();
    f.access = access;
    f.get = std::move(get);
    f.set = std::move(set);
    info_.fields.push_back(std::move(f));
  }

  TypeInfo& info_;
  Registry& registry_;
};

template <class T>
const TypeInfo* Registry::add() {
  if (const TypeInfo* known = typeOf<T>()) return known;
  TypeInfo info;
  info.type = typeid(T);
  if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>) {
    info.create = [] { return std::unique_ptr<Component>(makeComponent<T>()); };
  } else if constexpr (std::is_base_of_v<Object, T> && std::is_default_constructible_v<T>) {
    info.createAsset = [] { return std::unique_ptr<Object>(std::make_unique<T>()); };
  }
  TypeBuilder<T> builder(info, *this);
  T::describe(builder);
  lastError_.clear();
  Status s = add(std::move(info));
  if (!s) {
    lastError_ = s.error();
    return nullptr;
  }
  return typeOf<T>();
}

}  // namespace platform
