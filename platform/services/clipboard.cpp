#include "platform/services/clipboard.h"

#include <mutex>

namespace platform {
namespace {

struct State {
    std::mutex mutex;
    Clipboard::Writer writer;
    Clipboard::Reader reader;
    std::string local;
};

State& TheState() {
    static State* state = new State();
    return *state;
}

}  // namespace

void Clipboard::SetText(std::string_view text) {
    State& s = TheState();
    Writer writer;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.writer) {
            s.local = std::string(text);
            return;
        }
        writer = s.writer;
    }
    writer(std::string(text));
}

std::string Clipboard::Text() {
    State& s = TheState();
    Reader reader;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.reader) return s.local;
        reader = s.reader;
    }
    return reader();
}

void Clipboard::SetBackend(Writer writer, Reader reader) {
    State& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.writer = std::move(writer);
    s.reader = std::move(reader);
}

void Clipboard::ResetBackend() {
    State& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.writer = {};
    s.reader = {};
    s.local.clear();
}

}  // namespace platform
