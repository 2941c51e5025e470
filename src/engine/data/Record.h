#pragma once
// JSON records for saves and designer data, without nlohmann in
// this header.
//
// A record lists its members, in the binding order, in a member function
//
//   void Visit(engine::RecordVisitor& v) {
//     v.Field("m_Name", m_Name);                  // int*, uint*, float, double, bool, std::string
//     v.Enum("m_Type", m_Type, kTypeNames);       // written by name, read by name or number
//     v.Field("m_Sub", m_Sub);                    // any type with Visit (nested record)
//     v.Field("m_List", m_List);                  // std::vector / std::array of the above
//     v.Field("m_Map", m_Map);                    // std::map<std::string, T>: a JSON object
//     v.Property<float>("Distance", [&] { return Distance(); }, [&](float d) { SetDistance(d); });
//   }
//
// The same Visit writes and reads. `engine::ToJson(record)` writes compact JSON, members in
// Visit order, floats in the shortest form that reads back to the same 32-bit value
// (FormatFloat in Json.h: 0.1f -> 0.1, 100.0f -> 100), strings as valid JSON (invalid UTF-8
// replaced by U+FFFD). `engine::FromJson(text, record, context)` reads:
//   - a missing member keeps its constructed value (no log);
//   - a member of the wrong type keeps its value and logs a warning naming the context and the
//     member path, e.g. "Statistics: m_TotalMoves: expected a number, found a string";
//     paths look like "m_Sub.m_List[3].m_Name";
//   - unknown members are ignored;
//   - malformed text (or text whose top level is not the expected object/array) logs an error
//     with the context and returns false; the record is then left untouched;
//   - nesting deeper than the depth limit (64 by default) counts as malformed;
//   - an integer member accepts a whole JSON float (3.0) in range; a float member accepts
//     integers; a bool member only true/false (the preference store keeps booleans as ints,
//     JSON records keep them as JSON booleans); a std::string member reads null as "";
//   - std::optional<T> writes null when empty and reads null as empty;
//   - a std::vector is replaced by the array read (elements start from T{}); a std::array
//     reads up to its size (a length mismatch is logged); a map is replaced by the object read.
// No exception escapes (allocation failure aside).
//
// Maps: std::map<std::string, T> (written in key order) and, for an insertion-ordered map,
// std::vector<std::pair<std::string, T>> (written in vector order); both are JSON objects.
// A plain C++ enum given to Field (without a name table) is written as its number.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// One entry of an enumeration's value <-> name table. Values need not be contiguous.
template <class E>
struct EnumName {
  E value;
  std::string_view name;
};

class RecordVisitor;

template <class T>
bool VisitValue(RecordVisitor& v, T& value);

// The interface a record's Visit talks to. Implemented by the JSON writer and reader in
// Record.cpp; the low-level calls below are public so that VisitValue can drive them, but a
// record normally only calls Field, Enum and Property.
class RecordVisitor {
 public:
  virtual ~RecordVisitor() = default;
  virtual bool IsReading() const = 0;

  // A member. Returns true when the member was written, or read and assigned without a
  // type problem (false when missing or mistyped: the value is then kept).
  template <class T>
  bool Field(std::string_view name, T& value) {
    if (!BeginMember(name)) return false;
    bool ok = VisitValue(*this, value);
    EndMember();
    return ok;
  }

  // An enumeration (or a std::vector of it) by name. `table` is any range of EnumName<E>
  // (C array, std::array, std::vector, initializer list). A value missing from the table is
  // written as its number. Reading accepts a name or a number of the table; anything else is
  // logged and the value is kept.
  template <class E, class Table>
  bool Enum(std::string_view name, E& value, const Table& table);

  // A property: read through `get`, assigned through `set` (so setter rules apply). `set` is
  // called only when the member was present and read without a type problem.
  template <class T, class Get, class Set>
  bool Property(std::string_view name, Get&& get, Set&& set) {
    T tmp = get();
    if (!Field(name, tmp)) return false;
    if (IsReading()) set(std::move(tmp));
    return true;
  }
  template <class E, class Get, class Set, class Table>
  bool EnumProperty(std::string_view name, Get&& get, Set&& set, const Table& table) {
    E tmp = get();
    if (!Enum(name, tmp, table)) return false;
    if (IsReading()) set(std::move(tmp));
    return true;
  }

  // ---- low level: each call acts on "the current value" ----
  // Objects. Reading: BeginObject fails (and logs) when the current value is not an object.
  virtual bool BeginObject() = 0;
  virtual void EndObject() = 0;
  // Writing: emits the key; reading: makes the member current, false when absent.
  virtual bool BeginMember(std::string_view name) = 0;
  virtual void EndMember() = 0;
  // Reading only: the members of the current object, by position (for maps).
  virtual size_t MemberCount() { return 0; }
  virtual bool BeginMemberAt(size_t /*index*/, std::string& /*name*/) { return false; }
  // Arrays. Writing: `size` is the element count; reading: receives it.
  virtual bool BeginArray(size_t& size) = 0;
  virtual void EndArray() = 0;
  virtual void BeginElement(size_t index) = 0;
  virtual void EndElement() = 0;
  // Scalars: writing writes the value; reading assigns it when the type fits.
  virtual bool Int(int64_t& value, int64_t min, int64_t max) = 0;
  virtual bool UInt(uint64_t& value, uint64_t max) = 0;
  virtual bool Float(float& value) = 0;
  virtual bool Double(double& value) = 0;
  virtual bool Bool(bool& value) = 0;
  virtual bool String(std::string& value) = 0;
  // null: writing emits null; reading tells whether the current value is null.
  virtual void WriteNull() {}
  virtual bool CurrentIsNull() { return false; }
  // Reading an enumeration token: 1 = a name (in `name`), 2 = a whole number (in `number`),
  // 0 = neither (already logged).
  virtual int EnumToken(std::string& /*name*/, int64_t& /*number*/) { return 0; }
  // Reading: logs a problem at the current member path.
  virtual void Report(std::string_view /*problem*/) {}
};

namespace record_detail {

template <class T>
concept HasVisit = requires(T& t, RecordVisitor& v) { t.Visit(v); };

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsStdArray : std::false_type {};
template <class T, size_t N> struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsStringMap : std::false_type {};
template <class T, class C, class A> struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};
template <class T> struct IsPairVector : std::false_type {};
template <class T, class A> struct IsPairVector<std::vector<std::pair<std::string, T>, A>> : std::true_type {};

template <class T>
bool VisitInteger(RecordVisitor& v, T& value) {
  if constexpr (std::is_signed_v<T>) {
    int64_t tmp = static_cast<int64_t>(value);
    if (!v.Int(tmp, std::numeric_limits<T>::min(), std::numeric_limits<T>::max())) return false;
    if (v.IsReading()) value = static_cast<T>(tmp);
  } else {
    uint64_t tmp = static_cast<uint64_t>(value);
    if (!v.UInt(tmp, std::numeric_limits<T>::max())) return false;
    if (v.IsReading()) value = static_cast<T>(tmp);
  }
  return true;
}

template <class E, class Table>
bool VisitEnumValue(RecordVisitor& v, E& value, const Table& table) {
  using U = std::underlying_type_t<E>;
  if (!v.IsReading()) {
    for (const auto& entry : table) {
      if (entry.value == value) {
        std::string name(entry.name);
        return v.String(name);
      }
    }
    U raw = static_cast<U>(value);
    return VisitInteger(v, raw);
  }
  std::string name;
  int64_t number = 0;
  int kind = v.EnumToken(name, number);
  if (kind == 1) {
    for (const auto& entry : table) {
      if (entry.name == name) {
        value = entry.value;
        return true;
      }
    }
    v.Report("unknown value \"" + name + "\"");
    return false;
  }
  if (kind == 2) {
    for (const auto& entry : table) {
      if (static_cast<int64_t>(static_cast<U>(entry.value)) == number) {
        value = entry.value;
        return true;
      }
    }
    v.Report("unknown value " + std::to_string(number));
    return false;
  }
  return false;
}

template <class T>
bool VisitElements(RecordVisitor& v, T* data, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    v.BeginElement(i);
    VisitValue(v, data[i]);
    v.EndElement();
  }
  return true;
}

}  // namespace record_detail

template <class E, class Table>
bool RecordVisitor::Enum(std::string_view name, E& value, const Table& table) {
  if (!BeginMember(name)) return false;
  bool ok = true;
  if constexpr (record_detail::IsVector<E>::value) {
    using Elem = typename E::value_type;
    size_t n = value.size();
    ok = BeginArray(n);
    if (ok) {
      if (IsReading()) {
        E read;
        read.reserve(n);
        for (size_t i = 0; i < n; ++i) {
          BeginElement(i);
          Elem e{};
          record_detail::VisitEnumValue(*this, e, table);
          read.push_back(e);
          EndElement();
        }
        value = std::move(read);
      } else {
        for (size_t i = 0; i < n; ++i) {
          BeginElement(i);
          record_detail::VisitEnumValue(*this, value[i], table);
          EndElement();
        }
      }
      EndArray();
    }
  } else {
    static_assert(std::is_enum_v<E>, "Enum() needs an enumeration or a std::vector of one");
    ok = record_detail::VisitEnumValue(*this, value, table);
  }
  EndMember();
  return ok;
}

// Writes or reads one value of any supported type at the visitor's current position.
template <class T>
bool VisitValue(RecordVisitor& v, T& value) {
  using namespace record_detail;
  if constexpr (std::is_same_v<T, bool>) {
    return v.Bool(value);
  } else if constexpr (std::is_enum_v<T>) {
    using U = std::underlying_type_t<T>;
    U raw = static_cast<U>(value);
    if (!VisitInteger(v, raw)) return false;
    if (v.IsReading()) value = static_cast<T>(raw);
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    return VisitInteger(v, value);
  } else if constexpr (std::is_same_v<T, float>) {
    return v.Float(value);
  } else if constexpr (std::is_same_v<T, double>) {
    return v.Double(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return v.String(value);
  } else if constexpr (IsOptional<T>::value) {
    if (v.IsReading()) {
      if (v.CurrentIsNull()) {
        value.reset();
        return true;
      }
      typename T::value_type tmp = value ? *value : typename T::value_type{};
      if (!VisitValue(v, tmp)) return false;
      value = std::move(tmp);
      return true;
    }
    if (!value) {
      v.WriteNull();
      return true;
    }
    return VisitValue(v, *value);
  } else if constexpr (IsStringMap<T>::value || IsPairVector<T>::value) {
    if (!v.BeginObject()) return false;
    if (v.IsReading()) {
      T read;
      size_t n = v.MemberCount();
      std::string key;
      for (size_t i = 0; i < n; ++i) {
        if (!v.BeginMemberAt(i, key)) continue;
        if constexpr (IsStringMap<T>::value) {
          typename T::mapped_type elem{};
          VisitValue(v, elem);
          read.insert_or_assign(key, std::move(elem));
        } else {
          typename T::value_type::second_type elem{};
          VisitValue(v, elem);
          read.emplace_back(key, std::move(elem));
        }
        v.EndMember();
      }
      value = std::move(read);
    } else {
      for (auto& [key, elem] : value) {
        v.BeginMember(key);
        VisitValue(v, elem);
        v.EndMember();
      }
    }
    v.EndObject();
    return true;
  } else if constexpr (IsVector<T>::value) {
    using Elem = typename T::value_type;
    size_t n = value.size();
    if (!v.BeginArray(n)) return false;
    if (v.IsReading()) {
      T read;
      read.reserve(n);
      for (size_t i = 0; i < n; ++i) {
        v.BeginElement(i);
        Elem elem{};
        VisitValue(v, elem);
        read.push_back(std::move(elem));
        v.EndElement();
      }
      value = std::move(read);
    } else if constexpr (std::is_same_v<Elem, bool>) {
      for (size_t i = 0; i < n; ++i) {
        v.BeginElement(i);
        bool b = value[i];
        v.Bool(b);
        v.EndElement();
      }
    } else {
      VisitElements(v, value.data(), n);
    }
    v.EndArray();
    return true;
  } else if constexpr (IsStdArray<T>::value) {
    size_t n = value.size();
    if (!v.BeginArray(n)) return false;
    if (v.IsReading() && n != value.size()) {
      v.Report("expected " + std::to_string(value.size()) + " elements, found " + std::to_string(n));
    }
    VisitElements(v, value.data(), n < value.size() ? n : value.size());
    v.EndArray();
    return true;
  } else if constexpr (HasVisit<T>) {
    if (!v.BeginObject()) return false;
    value.Visit(v);
    v.EndObject();
    return true;
  } else {
    static_assert(sizeof(T) == 0, "engine::VisitValue: unsupported member type");
    return false;
  }
}

namespace record_detail {
using WriteFn = void (*)(RecordVisitor&, void*);
using ReadFn = bool (*)(RecordVisitor&, void*);
std::string WriteJson(WriteFn fn, void* object);
bool ReadJson(std::string_view text, std::string_view context, int maxDepth, ReadFn fn, void* object);
}  // namespace record_detail

// Compact JSON of a record (or of any supported value: vector, map, ...).
template <class T>
std::string ToJson(const T& value) {
  // The writer never modifies the value; Visit is non-const so one function serves both ways.
  return record_detail::WriteJson([](RecordVisitor& v, void* p) { VisitValue(v, *static_cast<T*>(p)); },
                                  const_cast<T*>(&value));
}

// Reads `text` into `value` (see the rules at the top). Returns false, leaving `value`
// untouched, when the text is not JSON or its top level does not match (an object for a record
// or map, an array for a vector); member problems are logged but do not make it fail.
template <class T>
bool FromJson(std::string_view text, T& value, std::string_view context, int maxDepth = 64) {
  return record_detail::ReadJson(text, context, maxDepth,
                                 [](RecordVisitor& v, void* p) { return VisitValue(v, *static_cast<T*>(p)); },
                                 &value);
}

}  // namespace engine
