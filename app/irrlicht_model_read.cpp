#include "app/irrlicht_model_read.h"

#include <cstring>
#include <exception>
#include <new>

#include "app/irrlicht_read_stack.h"

namespace {

void Copy(char* to, size_t size, const char* text) {
    std::strncpy(to, text ? text : "", size - 1);
    to[size - 1] = '\0';
}

// Keeps Irrlicht's error lines of one read in place, off the console.
class LineCatcher : public irr::IEventReceiver {
public:
    bool OnEvent(const irr::SEvent& event) override {
        if (event.EventType != irr::EET_LOG_TEXT_EVENT) return false;
        if (event.LogEvent.Level >= irr::ELL_ERROR && event.LogEvent.Text) {
            // Past the last place the newest line takes the last place.
            const int at = count < IrrlichtModelRead::kCaughtLines ? count++ : IrrlichtModelRead::kCaughtLines - 1;
            Copy(lines[at], sizeof lines[at], event.LogEvent.Text);
        }
        return true;
    }
    void Clear() { count = 0; }
    const char* Last() const { return count > 0 ? lines[count - 1] : ""; }

    int count = 0;
    char lines[IrrlichtModelRead::kCaughtLines][sizeof IrrlichtModelRead{}.text] = {};
};

// Static, so that the child's read and the program's find them at the same
// addresses, and the read stack's job takes no argument.
LineCatcher catcher;
IrrlichtModelRead record;
irr::IrrlichtDevice* read_device = nullptr;
const char* read_path = nullptr;

void ReadOnStack() {
    record = IrrlichtModelRead{};
    try {
        irr::scene::ISceneManager* scene = read_device->getSceneManager();
        irr::scene::IAnimatedMesh* mesh = scene->getMesh(read_path);
        if (!mesh) {
            record.outcome = IrrlichtModelRead::Outcome::kNotRead;
            Copy(record.text, sizeof record.text, catcher.Last());
        } else if (mesh->getFrameCount() == 0) {
            scene->getMeshCache()->removeMesh(mesh);
            record.outcome = IrrlichtModelRead::Outcome::kNoFrames;
        } else {
            // Every frame would cost as much again as the read for an MD2
            // mesh; the first and the last are what a conversion and a
            // playback reach first.
            mesh->getMesh(0, 255, -1, -1);
            mesh->getMesh(static_cast<irr::s32>(mesh->getFrameCount() - 1), 255, -1, -1);
            record.outcome = IrrlichtModelRead::Outcome::kMesh;
            record.mesh = mesh;
        }
    } catch (const std::bad_alloc&) {
        record.outcome = IrrlichtModelRead::Outcome::kOutOfMemory;
    } catch (const std::exception& e) {
        record.outcome = IrrlichtModelRead::Outcome::kThrew;
        Copy(record.text, sizeof record.text, e.what());
    } catch (...) {
        record.outcome = IrrlichtModelRead::Outcome::kThrew;
    }
}

}  // namespace

const IrrlichtModelRead& IrrlichtModelRead::Perform(irr::IrrlichtDevice* device, const char* path) {
    read_device = device;
    read_path = path;
    catcher.Clear();
    device->setEventReceiver(&catcher);
    if (!IrrlichtReadStack::Run(ReadOnStack)) {
        record = IrrlichtModelRead{};
        record.outcome = Outcome::kNoStack;
    }
    device->setEventReceiver(nullptr);
    return record;
}

std::string IrrlichtModelRead::Reason(Outcome outcome, const std::string& text) {
    switch (outcome) {
        case Outcome::kMesh: return "";
        case Outcome::kNotRead: return text.empty() ? "Irrlicht cannot read it" : "Irrlicht: " + text;
        case Outcome::kNoFrames: return "it has no frames";
        case Outcome::kOutOfMemory:
        case Outcome::kNoStack: return "the reader ran out of memory";
        case Outcome::kThrew: return text.empty() ? "the reader threw an exception" : "the reader threw an exception: " + text;
    }
    return "Irrlicht cannot read it";
}

int IrrlichtModelRead::CaughtLineCount() { return catcher.count; }

const char* IrrlichtModelRead::CaughtLine(int i) { return i >= 0 && i < catcher.count ? catcher.lines[i] : ""; }
