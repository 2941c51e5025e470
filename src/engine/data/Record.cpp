/*
 * Turns records into JSON text and back through two implementations of one visitor interface. The
 * writer appends compact JSON to a string as it is called; the reader walks a parsed JSON tree,
 * keeping a stack of pointers whose top is the value now being read. Begin and End calls must pair
 * up, and a Begin that returned false needs no End, since it left the reader's stacks as they
 * were. The functions at the end create the visitor and pass it, with the untyped object pointer,
 * to a callback that does the visiting.
 */
#include "engine/data/Record.h"

#include <cmath>

#include "engine/core/Checked.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"

namespace engine {
namespace {

// ---------------------------------------------------------------- writer
class JsonWriter final : public RecordVisitor {
 public:
  // The extra bottom entry keeps first_.back() valid at the root, outside any object or array.
  explicit JsonWriter(std::string& out) : out_(out) { first_.push_back(true); }
  bool IsReading() const override { return false; }

  bool BeginObject() override {
    out_ += '{';
    first_.push_back(true);
    return true;
  }
  void EndObject() override {
    first_.pop_back();
    out_ += '}';
  }
  bool BeginMember(std::string_view name) override {
    Separate();
    AppendJsonString(out_, name);
    out_ += ':';
    return true;
  }
  void EndMember() override {}
  bool BeginArray(size_t&) override {
    out_ += '[';
    first_.push_back(true);
    return true;
  }
  void EndArray() override {
    first_.pop_back();
    out_ += ']';
  }
  // The comma goes in before an element, so EndElement has nothing left to write.
  void BeginElement(size_t) override { Separate(); }
  void EndElement() override {}

  // The limits are ignored when writing: a value outside them goes out unchanged and is clamped
  // only when it is read back.
  bool Int(int64_t& value, int64_t, int64_t) override {
    out_ += std::to_string(value);
    return true;
  }
  bool UInt(uint64_t& value, uint64_t) override {
    out_ += std::to_string(value);
    return true;
  }
  bool Float(float& value) override {
    AppendFloat(out_, value);
    return true;
  }
  bool Double(double& value) override {
    AppendDouble(out_, value);
    return true;
  }
  bool Bool(bool& value) override {
    out_ += value ? "true" : "false";
    return true;
  }
  bool String(std::string& value) override {
    AppendJsonString(out_, value);
    return true;
  }
  void WriteNull() override { out_ += "null"; }

 private:
  // Writes a comma unless this is the first item at the current nesting level. For {"a":1,"b":2}
  // the flag pushed by BeginObject is true at "a", so no comma, and false at "b", so one is
  // written.
  void Separate() {
    if (!first_.back()) out_ += ',';
    first_.back() = false;
  }
  std::string& out_;
  std::vector<bool> first_;
};

// ---------------------------------------------------------------- reader
class JsonReader final : public RecordVisitor {
 public:
  // Only a pointer to root and a view of context are kept, so both must outlive the reader.
  JsonReader(const OrderedJson& root, std::string_view context) : context_(context) { stack_.push_back(&root); }
  bool IsReading() const override { return true; }

  bool BeginObject() override {
    const OrderedJson& cur = *stack_.back();
    if (!cur.is_object()) {
      Expected("an object", cur);
      return false;
    }
    // The object is already on top of stack_; only its search position is new.
    hints_.push_back(0);
    return true;
  }
  void EndObject() override { hints_.pop_back(); }

  bool BeginMember(std::string_view name) override {
    const auto& object = stack_.back()->get_ref<const OrderedJson::object_t&>();
    const auto* items = object.data();  // ordered_map is a vector of pairs
    const size_t n = object.size();
    if (n == 0) return false;
    // Members usually come in Visit order: search from just after the previous match.
    size_t& hint = hints_.back();
    // Tries each member once, wrapping past the end: with n = 3 and hint = 2 the order is 2, 0, 1.
    // The hint stays below n, so one subtraction is enough.
    for (size_t k = 0; k < n; ++k) {
      size_t i = hint + k;
      if (i >= n) i -= n;
      if (items[i].first == name) {
        hint = i + 1 < n ? i + 1 : 0;
        stack_.push_back(&items[i].second);
        path_.emplace_back(name);
        return true;
      }
    }
    return false;
  }
  void EndMember() override {
    stack_.pop_back();
    path_.pop_back();
  }
  // Gives 0 for a value that is not an object, without reporting it.
  size_t MemberCount() override {
    const OrderedJson& cur = *stack_.back();
    return cur.is_object() ? cur.size() : 0;
  }
  // Steps through members in stored order, for names not known beforehand. It leaves the search
  // hint alone and is closed by EndMember, like BeginMember.
  bool BeginMemberAt(size_t index, std::string& name) override {
    const auto& object = stack_.back()->get_ref<const OrderedJson::object_t&>();
    if (index >= object.size()) return false;
    const auto* items = object.data();
    name = items[index].first;
    stack_.push_back(&items[index].second);
    path_.push_back(name);
    return true;
  }

  bool BeginArray(size_t& size) override {
    const OrderedJson& cur = *stack_.back();
    if (!cur.is_array()) {
      Expected("an array", cur);
      return false;
    }
    size = cur.size();
    arrays_.push_back(&cur);
    return true;
  }
  void EndArray() override { arrays_.pop_back(); }
  // The index is not checked here; it must be below the size that BeginArray gave.
  void BeginElement(size_t index) override {
    const auto& elems = arrays_.back()->get_ref<const OrderedJson::array_t&>();
    stack_.push_back(&elems[index]);
    path_.push_back("[" + std::to_string(index) + "]");
  }
  void EndElement() override {
    stack_.pop_back();
    path_.pop_back();
  }

  // A whole number beyond the member's range is clamped to it and reported with its path:
  // a damaged 1e38 or -1e308 is never converted out of range, and never wraps.
  bool Int(int64_t& value, int64_t min, int64_t max) override {
    const OrderedJson& cur = *stack_.back();
    Checked<int64_t> v;
    // The unsigned test has to come first, because the JSON library's is_number_integer is also
    // true for unsigned numbers.
    if (cur.is_number_unsigned()) {
      v = CheckedNumber<int64_t>(cur.get<uint64_t>());
    } else if (cur.is_number_integer()) {
      v = {cur.get<int64_t>(), true};
    } else if (cur.is_number_float()) {
      double d = cur.get<double>();
      // 3.0 is accepted as 3, while 3.5 is reported and leaves value unchanged.
      if (std::trunc(d) != d) return Expected("a whole number", cur);
      v = CheckedNumber<int64_t>(d);
    } else {
      return Expected("a number", cur);
    }
    if (!v.inRange || v.value < min || v.value > max) {
      // With limits 0 to 100, 250 becomes 100 and -5 becomes 0; the call still succeeds.
      int64_t used = v.value < min ? min : v.value > max ? max : v.value;
      return Clamped(cur, std::to_string(used), [&] { value = used; });
    }
    value = v.value;
    return true;
  }
  bool UInt(uint64_t& value, uint64_t max) override {
    const OrderedJson& cur = *stack_.back();
    Checked<uint64_t> v;
    if (cur.is_number_unsigned()) {
      v = {cur.get<uint64_t>(), true};
    } else if (cur.is_number_integer()) {
      v = CheckedNumber<uint64_t>(cur.get<int64_t>());
    } else if (cur.is_number_float()) {
      double d = cur.get<double>();
      if (std::trunc(d) != d) return Expected("a whole number", cur);
      v = CheckedNumber<uint64_t>(d);
    } else {
      return Expected("a number", cur);
    }
    // Only the upper limit is compared, as the type has nothing below 0; a negative number has to
    // show up through inRange.
    if (!v.inRange || v.value > max) {
      uint64_t used = v.value > max ? max : v.value;
      return Clamped(cur, std::to_string(used), [&] { value = used; });
    }
    value = v.value;
    return true;
  }
  bool Float(float& value) override {
    double d = 0;
    if (!Number(d)) return false;
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
      // Beyond the largest float: what rounds to it (e.g. "3.4028235e38", up to half a step
      // above it) is taken; more is clamped to the largest float of its sign and reported.
      constexpr float kTop = std::numeric_limits<float>::max();
      const float used = d > 0 ? kTop : -kTop;
      // Floats near the top are 2^104 apart, so 2^103 is half a step. An exact tie would round to
      // infinity, hence >=. 3.5e38 is clamped and reported.
      if (std::fabs(d) >= static_cast<double>(kTop) + std::ldexp(1.0, 103))
        return Clamped(*stack_.back(), FormatFloat(used), [&] { value = used; });
      value = used;
      return true;
    }
    // The range test above comes first because converting a double beyond float's range is
    // undefined.
    value = static_cast<float>(d);
    return true;
  }
  bool Double(double& value) override { return Number(value); }
  bool Bool(bool& value) override {
    const OrderedJson& cur = *stack_.back();
    if (!cur.is_boolean()) return Expected("a boolean", cur);
    value = cur.get<bool>();
    return true;
  }
  bool String(std::string& value) override {
    const OrderedJson& cur = *stack_.back();
    // Null reads as an empty string; a caller that must tell them apart asks CurrentIsNull first.
    if (cur.is_null()) {
      value.clear();
      return true;
    }
    if (!cur.is_string()) return Expected("a string", cur);
    value = cur.get_ref<const std::string&>();
    return true;
  }
  bool CurrentIsNull() override { return stack_.back()->is_null(); }
  // Returns 1 when name was filled, 2 when number was filled, and 0 for anything else, such as 2.5
  // or true, after reporting it.
  int EnumToken(std::string& name, int64_t& number) override {
    const OrderedJson& cur = *stack_.back();
    if (cur.is_string()) {
      name = cur.get_ref<const std::string&>();
      return 1;
    }
    if (cur.is_number()) {
      if (Int(number, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max())) return 2;
      return 0;
    }
    Expected("a name or a number", cur);
    return 0;
  }
  // A problem at the root is logged as an error, one deeper down as a warning with its path.
  void Report(std::string_view problem) override {
    if (path_.empty()) {
      Log::Errorf("{}: {}", context_, problem);
      return;
    }
    std::string path;
    for (const auto& seg : path_) {
      // Indices attach without a dot: "a", "[2]", "b" become a[2].b. For an empty key seg[0] is
      // the terminating null, which is valid to read.
      if (!path.empty() && seg[0] != '[') path += '.';
      path += seg;
    }
    Log::Warningf("{}: {}: {}", context_, path, problem);
  }

 private:
  bool Number(double& value) {
    const OrderedJson& cur = *stack_.back();
    if (!cur.is_number()) return Expected("a number", cur);
    value = cur.get<double>();
    return true;
  }
  // Always returns false, so callers can return it directly. Numbers are quoted in full, other
  // values only by type, which keeps long strings and subtrees out of the log.
  bool Expected(std::string_view what, const OrderedJson& found) {
    std::string problem = "expected ";
    problem += what;
    problem += ", found ";
    if (found.is_number()) problem += DumpJson(found);
    else problem += JsonTypeName(found);
    Report(problem);
    return false;
  }
  // Returns true because a clamped value counts as read. Taking a callable lets one helper serve
  // integer and float targets.
  template <class Assign>
  bool Clamped(const OrderedJson& found, const std::string& used, Assign assign) {
    Report("value " + DumpJson(found) + " is out of range; " + used + " is used");
    assign();
    return true;
  }

  std::string_view context_;
  // Holds one entry more than path_, because the root has no path segment.
  std::vector<const OrderedJson*> stack_;
  std::vector<const OrderedJson*> arrays_;
  // One entry per open object: the index where the next name search starts.
  std::vector<size_t> hints_;
  std::vector<std::string> path_;
};

}  // namespace

namespace record_detail {

std::string WriteJson(WriteFn fn, void* object) {
  std::string out;
  JsonWriter writer(out);
  fn(writer, object);
  return out;
}

// Values are assigned as they are met and nothing is rolled back, so after a false result the
// object may be partly filled.
bool ReadJsonValue(const OrderedJson& json, std::string_view context, ReadFn fn, void* object) {
  try {
    JsonReader reader(json, context);
    return fn(reader, object);
  } catch (const std::exception& e) {
    // Only allocation failure can get here; never let it cross the boundary.
    Log::Errorf("{}: reading failed: {}", context, e.what());
    return false;
  }
}

// Malformed text returns before fn runs, leaving the object untouched. The parsed tree stays alive
// in json while the reader points into it.
bool ReadJson(std::string_view text, std::string_view context, int maxDepth, ReadFn fn, void* object) {
  std::string error;
  auto json = ParseJson(text, &error, maxDepth);
  if (!json) {
    Log::Errorf("{}: malformed JSON: {}", context, error);
    return false;
  }
  return ReadJsonValue(*json, context, fn, object);
}

}  // namespace record_detail
}  // namespace engine
