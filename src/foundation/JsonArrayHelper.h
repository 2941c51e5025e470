#pragma once
// Reads a JSON text whose top level is an array of records, by wrapping it as the
// member "array" of an object (the events catalogue is read this way).
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Record.h"

struct JsonArrayHelper {
  template <typename T>
  struct Wrapper {
    std::vector<T> array;
    void Visit(engine::RecordVisitor& v) { v.Field("array", array); }
  };

  // The records of the array; empty (and logged) when the text is not an array of records.
  template <typename T>
  static std::vector<T> JsonArray(std::string_view json, std::string_view context = "JsonArray") {
    std::string text = "{ \"array\": ";
    text.append(json);
    text += "}";
    Wrapper<T> wrapper;
    if (!engine::FromJson(text, wrapper, context)) return {};
    return std::move(wrapper.array);
  }
};
