// Writes an ApiModel as one browsable Markdown reference: a contents list by namespace, then every type
// with its members, methods in the form scripts call them, constructors and enumeration values.
#pragma once

#include <string>

#include "lua_bridge/api_docs/api_model.h"

namespace ZLua {

class MarkdownApiWriter {
  public:
    MarkdownApiWriter() = delete;

    static std::string Write(const ApiModel& model);
};

}  // namespace ZLua
