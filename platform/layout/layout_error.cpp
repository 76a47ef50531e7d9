/*
 * Joins file, place and detail into the single line that what() returns.
 */
#include "platform/layout/layout_error.h"

#include <utility>

namespace platform::layout {

namespace {
std::string Message(const std::string& file, const std::string& where, const std::string& detail) {
    std::string m = file;
    if (!where.empty()) m += ": " + where;
    m += ": " + detail;
    return m;
}
}  // namespace

// The base class is initialised first, so Message reads the strings before they are moved into the
// members.
LayoutError::LayoutError(std::string file, std::string where, std::string detail)
    : std::runtime_error(Message(file, where, detail)),
      file_(std::move(file)),
      where_(std::move(where)),
      detail_(std::move(detail)) {}

}  // namespace platform::layout
