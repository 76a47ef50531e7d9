#pragma once
// Splits one line of a tab-separated record file into its fields (views into the line); an empty
// line is one empty field. The local stand-in files keep their records this way.
#include <string_view>
#include <vector>

namespace platform {

std::vector<std::string_view> SplitTabs(std::string_view line);

}  // namespace platform
