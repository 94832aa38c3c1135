#include "app/irrlicht_read_guard.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdint>

#include "app/irrlicht_model_read.h"
#include "app/irrlicht_read_stack.h"
#include "app/irrlicht_trial_read.h"
#include "platform/output.h"

namespace {

// The file getMesh would read, as far as the guard needs it.
struct ModelFile {
    std::string refusal;   // set when the file is refused without a trial
    std::string identity;  // the same text while the file stays the same
    uint64_t size = 0;
};

// The path and what a rewrite changes: size and modification time, which a
// copy that keeps times puts back, and the status-change time, device and
// inode, which nothing but the system sets.
std::string StatIdentity(const std::string& path, const struct stat& info) {
    const auto time = [](const timespec& t) { return std::to_string(t.tv_sec) + '.' + std::to_string(t.tv_nsec); };
    return path + '\n' + std::to_string(info.st_size) + '\n' + time(info.st_mtim) + '\n' + time(info.st_ctim) + '\n' +
           std::to_string(info.st_dev) + ':' + std::to_string(info.st_ino);
}

std::string KindRefusal(mode_t mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
    return "it is not a regular file";
}

ModelFile Find(irr::io::IFileSystem* files, const std::string& path) {
    ModelFile found;
    for (irr::u32 i = 0; i < files->getFileArchiveCount(); ++i) {
        const irr::io::IFileList* list = files->getFileArchive(i)->getFileList();
        // The archive's own look-up: its letter case and path rules apply.
        const irr::s32 index = list->findFile(path.c_str());
        if (index < 0) continue;
        const std::string archive = list->getPath().c_str();
        struct stat info {};
        if (stat(archive.c_str(), &info) != 0) info = {};
        found.size = list->getFileSize(static_cast<irr::u32>(index));
        found.identity = StatIdentity(archive, info) + '\n' + list->getFullFileName(index).c_str() + '\n' +
                         std::to_string(found.size);
        return found;
    }
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        found.refusal = "there is no such file";
        return found;
    }
    found.refusal = KindRefusal(info.st_mode);
    found.size = static_cast<uint64_t>(info.st_size);
    found.identity = StatIdentity(files->getAbsolutePath(path.c_str()).c_str(), info);
    return found;
}

}  // namespace

irr::scene::IAnimatedMesh* IrrlichtReadGuard::Read(irr::IrrlichtDevice* device, const std::string& path,
                                                   std::string& refusal) {
    const ModelFile file = Find(device->getFileSystem(), path);
    refusal = file.refusal;
    if (!refusal.empty()) return nullptr;
    if (!IrrlichtReadStack::Ready()) {
        refusal = IrrlichtModelRead::Reason(IrrlichtModelRead::Outcome::kNoStack, "");
        return nullptr;
    }
    if (!passed) passed = new std::set<std::string>;
    // Entered before the trial, so that nothing is allocated between the
    // trial and the program's own read of a file that passes.
    const auto [entry, fresh] = passed->insert(file.identity);
    // Under an address-space limit, whether a read fits depends on what the
    // program holds at the time, and not every Irrlicht reader survives
    // running out: every load is tried, so that the child runs out first.
    rlimit memory{};
    const bool limited = getrlimit(RLIMIT_AS, &memory) == 0 && memory.rlim_cur != RLIM_INFINITY;
    if (fresh || limited) {
        refusal = IrrlichtTrialRead::Run(device, path, file.size);
        if (!refusal.empty()) {
            passed->erase(entry);
            return nullptr;
        }
    }
    const IrrlichtModelRead& read = IrrlichtModelRead::Perform(device, path.c_str());
    // The console still gets Irrlicht's lines, once the read is over.
    for (int i = 0; i < IrrlichtModelRead::CaughtLineCount(); ++i) WriteConsoleLine(IrrlichtModelRead::CaughtLine(i));
    refusal = read.Reason();
    return read.mesh;
}
