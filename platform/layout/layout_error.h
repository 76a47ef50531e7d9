#pragma once
// The one error of the layout loader: a layout file that cannot be read, parsed, checked or
// instantiated, or a binding that names something the instance does not hold.
//
//   popup_pause.json: /children/2/components/0/depth: expected integer
//   popup_pause.json: Panel/BtnClose: no node at this path
//
// File() is the layout file (relative to its layout folder), Where() the JSON pointer into the
// file (or, for bindings, the node path; empty when the fault is the whole file) and Detail()
// what is wrong.
#include <stdexcept>
#include <string>

namespace platform::layout {

class LayoutError : public std::runtime_error {
public:
    LayoutError(std::string file, std::string where, std::string detail);

    const std::string& File() const { return file_; }
    const std::string& Where() const { return where_; }
    const std::string& Detail() const { return detail_; }

private:
    std::string file_;
    std::string where_;
    std::string detail_;
};

}  // namespace platform::layout
