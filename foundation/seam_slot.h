#pragma once
// Registration slots for seams: a layer reaches a neighbour that registers itself later (the
// game manager, the stage table, the audio layer, ...) through an interface whose current
// implementation sits in one slot, with a do-nothing default behind it.
//
//   std::shared_ptr<Seam> impl = Korvo::SeamSlot<Seam, DefaultSeam>::Current();
//   Korvo::ScopedSeam<Seam> guard(fake);   // tests: installed for the guard's lifetime
//
// Current() returns a shared reference, so an implementation replaced while one of its calls
// runs stays alive until that call returns. Main thread only.
#include <memory>
#include <utility>

namespace Korvo {

template <class Seam, class Default = Seam>
class SeamSlot {
public:
    static std::shared_ptr<Seam> Current() {
        if (Installed()) return Installed();
        static const std::shared_ptr<Seam> fallback = std::make_shared<Default>();
        return fallback;
    }
    static bool IsInstalled() { return Installed() != nullptr; }
    // Returns the implementation installed before (none when it was the default).
    static std::shared_ptr<Seam> Install(std::shared_ptr<Seam> impl) {
        std::shared_ptr<Seam> previous = std::move(Installed());
        Installed() = std::move(impl);
        return previous;
    }

private:
    static std::shared_ptr<Seam>& Installed() {
        static std::shared_ptr<Seam> installed;
        return installed;
    }
};

// Registers an implementation (through the seam's own Install) for the guard's lifetime, then
// puts the previous one back.
template <class Seam>
class ScopedSeam {
public:
    explicit ScopedSeam(std::shared_ptr<Seam> impl) : previous_(Seam::Install(std::move(impl))) {}
    ~ScopedSeam() { Seam::Install(std::move(previous_)); }
    ScopedSeam(const ScopedSeam&) = delete;
    ScopedSeam& operator=(const ScopedSeam&) = delete;

private:
    std::shared_ptr<Seam> previous_;
};

}  // namespace Korvo
