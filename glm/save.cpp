// save.cpp: glmSaveOBJ and glmSaveOBJWithOptions, the writer that never ends its caller
// and never leaves a partial file. Both files are checked before anything is written,
// written under names of their own in their target folder, and renamed into place library
// first; the old library is kept under a temporary name until the OBJ file is in place, so
// a failure anywhere (a stop included) puts every file back as it was.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>

#include "glm/internal.h"
#include "glm/save.h"

namespace glm_detail {

namespace {

// One file to be written: where the caller named it, and where it is written (the file a
// link names, so that the link stays).
struct SaveTarget {
    std::string named;  // for messages
    std::string path;
    std::string folder;  // of path, with its '/', or "" for the working directory
    std::string base;    // the last component of path
    bool exists;
    struct stat status;  // when it exists
};

void splitPath(const std::string& path, std::string* folder, std::string* base) {
    const size_t slash = path.rfind('/');
    *folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    *base = slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string failure(const std::string& file, const char* what) {
    return file + ": " + what;
}

std::string systemFailure(const std::string& file, int error) {
    return failure(file, std::strerror(error));
}

const char* kindOfFile(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder";
    if (S_ISCHR(mode)) return "is a character device, not a regular file";
    if (S_ISBLK(mode)) return "is a block device, not a regular file";
    if (S_ISFIFO(mode)) return "is a named pipe, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

// Fills the target for `named`; a message when it exists and is not a regular file (a
// link counts as what it names).
std::string checkTarget(SaveTarget* target, const std::string& named) {
    target->named = named;
    target->path = named;
    target->exists = false;
    struct stat status;
    if (::lstat(named.c_str(), &status) != 0) {
        if (errno != ENOENT) return systemFailure(named, errno);
    } else {
        if (S_ISLNK(status.st_mode)) {
            if (::stat(named.c_str(), &status) != 0)
                return failure(named, "is a link to no file; not written over");
            if (S_ISREG(status.st_mode)) {
                char* resolved = ::realpath(named.c_str(), nullptr);
                if (!resolved) return systemFailure(named, errno);
                target->path = resolved;
                std::free(resolved);
            }
        }
        if (!S_ISREG(status.st_mode)) return failure(named, kindOfFile(status.st_mode));
        target->exists = true;
        target->status = status;
    }
    splitPath(target->path, &target->folder, &target->base);
    if (target->base.empty() || target->base == "." || target->base == "..")
        return failure(named, "is not a file name");
    // A new file needs its folder: said of the file, before any other file is written.
    if (!target->exists) {
        struct stat folder;
        if (::stat(target->folder.empty() ? "." : target->folder.c_str(), &folder) != 0)
            return systemFailure(named, errno);
        if (!S_ISDIR(folder.st_mode)) return systemFailure(named, ENOTDIR);
    }
    return {};
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the file at `path` may be written over by a library: its first statement is a
// material statement, or it holds none (empty or comments only).
bool isMaterialLibrary(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[4096];
    ssize_t n;
    do n = ::read(fd, text, sizeof text);
    while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n < 0) return false;
    const std::string_view head(text, static_cast<size_t>(n));
    if (head.find('\0') != std::string_view::npos) return false;
    size_t at = 0;
    while (at < head.size()) {
        const size_t word = head.find_first_not_of(" \t\r\n\v\f", at);
        if (word == std::string_view::npos) return true;
        if (head[word] == '#') {
            at = head.find('\n', word);
            if (at == std::string_view::npos) return true;
            continue;
        }
        const size_t end = std::min(head.find_first_of(" \t\r\n\v\f", word), head.size());
        const std::string_view keyword = head.substr(word, end - word);
        for (const char* known :
             {"newmtl", "Ka", "Kd",    "Ks",   "Ke",   "Ns",    "Ni",     "d",
              "Tr",     "Tf", "illum", "bump", "disp", "decal", "refl",   "norm",
              "Pr",     "Pm", "Ps",    "Pc",   "Pcr",  "aniso", "anisor", "sharpness"})
            if (keyword == known) return true;
        return keyword.substr(0, 4) == "map_";
    }
    return true;
}

// A name of its own for a temporary file beside the target, from a generator seeded by
// the process, the time and a count (no source that could fail is asked).
std::string temporaryName(const SaveTarget& target) {
    static std::atomic<uint64_t> count{0};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::mt19937_64 random(
        static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 30) ^
        (static_cast<uint64_t>(::getpid()) << 40) ^ (count++ * 0x9E3779B97F4A7C15u));
    const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name = target.folder + "." + target.base.substr(0, 200) + ".";
    for (int i = 0; i < 8; ++i) name += digits[random() % 36];
    return name + ".tmp";
}

// A file being written for a target: unnamed until it is complete where the system can
// link such a file in later (a process killed meanwhile then leaves nothing behind), else
// under a temporary name. Removed when it is not moved into place.
struct SaveFile {
    const SaveTarget* target;
    int fd = -1;
    std::string temporary;  // its name once it has one
    ~SaveFile() {
        if (fd >= 0) ::close(fd);
        if (!temporary.empty()) ::unlink(temporary.c_str());
    }
};

bool canLinkUnnamed() {
#ifdef O_TMPFILE
    return ::access("/proc/self/fd", X_OK) == 0;
#else
    return false;
#endif
}

std::string openFile(SaveFile* file) {
    const SaveTarget& target = *file->target;
    const std::string folder = target.folder.empty() ? "." : target.folder;
#ifdef O_TMPFILE
    if (canLinkUnnamed()) {
        file->fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (file->fd >= 0) return {};
        // Other errors (a missing folder, no permission) are the named file's too.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return systemFailure(target.named, errno);
    }
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporaryName(target);
        file->fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file->fd >= 0) {
            file->temporary = std::move(name);
            return {};
        }
        if (errno != EEXIST) return systemFailure(target.named, errno);
    }
    return systemFailure(target.named, EEXIST);
}

// Writes what `write` puts into the file and makes it durable and named, ready to be
// renamed into place. A file replacing another takes on its permissions.
template <typename Write>
std::string writeFile(SaveFile* file, SaveProgress* progress, Write write) {
    const SaveTarget& target = *file->target;
    std::string problem = openFile(file);
    if (!problem.empty()) return problem;
    SaveOutput out{file->fd, {}, 0, progress};
    write(&out);
    _glmSaveFlush(&out);
    if (out.error == 0 && target.exists && ::fchmod(file->fd, target.status.st_mode & 07777) != 0)
        out.error = errno;
    if (out.error == 0 && ::fsync(file->fd) != 0) out.error = errno;
    if (out.error == 0 && file->temporary.empty()) {
        std::string name = temporaryName(target);
        const std::string self = "/proc/self/fd/" + std::to_string(file->fd);
        // Moved, not copied, once linked: nothing may fail between the link and the record
        // that removes it again.
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0)
            out.error = errno;
        else
            file->temporary = std::move(name);
    }
    const int fd = file->fd;
    file->fd = -1;
    if (::close(fd) != 0 && out.error == 0) out.error = errno;
    return out.error == 0 ? std::string() : systemFailure(target.named, out.error);
}

// The library's name: the last part of the name the model read, or the OBJ file's name
// with ".mtl" for ".obj".
std::string libraryName(const GlmModel* model, const SaveTarget& obj) {
    if (model->mtlfile) {
        std::string folder, base;
        splitPath(model->mtlfile, &folder, &base);
        if (!base.empty() && base != "." && base != "..") return base;
    }
    std::string folder, base;
    splitPath(obj.named, &folder, &base);
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0 && base.substr(dot) == ".obj") base.resize(dot);
    return base + ".mtl";
}

// What refuses the library target, or "".
std::string checkLibrary(SaveTarget* library, const std::string& named, const SaveTarget& obj,
                         const GlmModel* model) {
    std::string problem = checkTarget(library, named);
    if (!problem.empty()) return problem;
    const bool sameAsObj = library->exists && obj.exists
                               ? sameFile(library->status, obj.status)
                               : library->path == obj.path || library->named == obj.named;
    if (sameAsObj)
        return failure(named, "is the model file being written; the library is not written");
    if (!library->exists) return {};
    struct stat input;
    if (model->filepath && ::stat(model->filepath, &input) == 0 && sameFile(input, library->status))
        return failure(named, "is the model's own file; not written over with its library");
    if (!isMaterialLibrary(library->path))
        return failure(named, "exists and is not a material library; not written over");
    return {};
}

// Moves both files into place, the library first. The old library stays linked under a
// temporary name until the OBJ file is in place, and comes back if it cannot be.
std::string install(SaveFile* obj, SaveFile* library) {
    std::string backup;
    if (library) {
        const SaveTarget& target = *library->target;
        if (target.exists) {
            backup = temporaryName(target);
            if (::link(target.path.c_str(), backup.c_str()) != 0 &&
                ::rename(target.path.c_str(), backup.c_str()) != 0)
                return systemFailure(target.named, errno);
        }
        if (::rename(library->temporary.c_str(), target.path.c_str()) != 0) {
            const int error = errno;
            if (!backup.empty()) ::rename(backup.c_str(), target.path.c_str());
            return systemFailure(target.named, error);
        }
        library->temporary.clear();
    }
    if (::rename(obj->temporary.c_str(), obj->target->path.c_str()) != 0) {
        const int error = errno;
        if (library) {
            if (!backup.empty())
                ::rename(backup.c_str(), library->target->path.c_str());
            else
                ::unlink(library->target->path.c_str());
        }
        return systemFailure(obj->target->named, error);
    }
    obj->temporary.clear();
    if (!backup.empty()) ::unlink(backup.c_str());
    return {};
}

// The items the reconciled mode writes: what glmSaveOBJWithOptions's progress counts.
uint64_t itemsToWrite(const GlmModel* model, uint32_t mode) {
    uint64_t items =
        uint64_t{model->vertexcount} + model->trianglecount + model->linecount + model->pointcount;
    if (mode & GLM_MODE_TEXTURE) items += model->texcoordcount;
    if (mode & GLM_MODE_SMOOTH)
        items += model->normalcount;
    else if (mode & GLM_MODE_FLAT)
        items += model->facetnormcount;
    if ((mode & GLM_MODE_MATERIAL) && model->materials) items += model->materialcount;
    return items;
}

// glmSaveOBJWithOptions's work: "" on success, else the message.
std::string save(const GlmModel* model, const char* filename, uint32_t mode,
                 const GlmSaveOptions* options) {
    if (!filename || !*filename) return "no file name given";
    if (!model) return failure(filename, "no model given");
    mode = _glmReconcileMode(model, mode, ModeUser::Save);
    SaveProgress progress{options ? options->progress : nullptr,
                          options ? options->context : nullptr,
                          itemsToWrite(model, mode),
                          0,
                          UINT64_MAX,
                          false};
    const std::string stopped = failure(filename, "stopped");
    SaveTarget objTarget;
    std::string problem = checkTarget(&objTarget, filename);
    if (!problem.empty()) return problem;

    const bool withLibrary = (mode & GLM_MODE_MATERIAL) != 0;
    SaveTarget libraryTarget;
    std::string library;
    if (withLibrary) {
        library = libraryName(model, objTarget);
        std::string folder, base;
        splitPath(filename, &folder, &base);
        problem = checkLibrary(&libraryTarget, folder + library, objTarget, model);
        if (!problem.empty()) return problem;
    }

    // Told before anything is written, and at the end before anything is replaced, so that
    // a stop anywhere leaves every file as it was.
    if (!_glmSaveTellProgress(&progress)) return stopped;
    SaveFile libraryFile{&libraryTarget, -1, {}};
    if (withLibrary) {
        problem = writeFile(&libraryFile, &progress,
                            [&](SaveOutput* out) { _glmSaveMtlText(out, model); });
        if (progress.stopped) return stopped;
        if (!problem.empty()) return problem;
    }
    SaveFile objFile{&objTarget, -1, {}};
    problem = writeFile(&objFile, &progress, [&](SaveOutput* out) {
        _glmSaveObjText(out, model, mode, withLibrary ? library.c_str() : nullptr);
    });
    if (progress.stopped) return stopped;
    if (!problem.empty()) return problem;
    if (!_glmSaveTellProgress(&progress)) return stopped;
    return install(&objFile, withLibrary ? &libraryFile : nullptr);
}

// A malloc'd copy of "<file>: <what>" built without the C++ allocator, for the failure
// that is out of memory itself; null when even that cannot be allocated.
char* outOfMemory(const char* filename) {
    const char* file = filename ? filename : "";
    const char what[] = ": out of memory";
    const size_t n = std::strlen(file);
    char* message = static_cast<char*>(std::malloc(n + sizeof what));
    if (!message) return nullptr;
    std::memcpy(message, file, n);
    std::memcpy(message + n, what, sizeof what);
    return message;
}

}  // namespace

}  // namespace glm_detail

int glmSaveOBJ(const GlmModel* model, const char* filename, uint32_t mode, char** error) {
    return glmSaveOBJWithOptions(model, filename, mode, nullptr, error);
}

int glmSaveOBJWithOptions(const GlmModel* model, const char* filename, uint32_t mode,
                          const GlmSaveOptions* options, char** error) {
    if (error) *error = nullptr;
    std::string message;
    // The library's own allocations, should the writing make any, fail as the containers'
    // do: with std::bad_alloc up to here instead of the end of the process.
    glm_detail::GlmRecoverableScope recoverable;
    try {
        message = glm_detail::save(model, filename, mode, options);
    } catch (const std::bad_alloc&) {
        if (error) *error = glm_detail::outOfMemory(filename);
        return -1;
    }
    if (message.empty()) return 0;
    if (error) {
        *error = static_cast<char*>(std::malloc(message.size() + 1));
        if (*error) std::memcpy(*error, message.c_str(), message.size() + 1);
    }
    return -1;
}
