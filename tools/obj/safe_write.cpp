// safe_write.cpp: write in a child process into a scratch directory beside the output,
// then rename. Renaming within one directory's file system is atomic, and the scratch
// directory sits beside the output so that it always is the same file system.
#include "obj/safe_write.h"

#include <dirent.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct SplitPath {
    std::string directory;  // with its trailing "/", or "" for the working directory
    std::string name;       // the last component
};

SplitPath splitPath(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string readAll(FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    return text;
}

void replaceAll(std::string* text, const std::string& from, const std::string& to) {
    for (size_t at = text->find(from); at != std::string::npos;
         at = text->find(from, at + to.size()))
        text->replace(at, from.size(), to);
}

std::vector<std::string> entries(const std::string& directory) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(directory.c_str())) {
        while (dirent* entry = readdir(dir))
            if (std::strcmp(entry->d_name, ".") && std::strcmp(entry->d_name, ".."))
                names.emplace_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

void removeScratch(const std::string& scratch) {
    for (const std::string& name : entries(scratch)) unlink((scratch + "/" + name).c_str());
    rmdir(scratch.c_str());
}

// Runs the writer in a child whose standard output and error go to the two files.
// Returns true when it ended with status 0. While it runs, the signals that end a
// program from the terminal are held back from this process: an interrupt ends the
// child at once, and this process only after it has removed what the child left.
bool writeInChild(GlmModel* model, const std::string& target, uint32_t mode, FILE* out, FILE* err) {
    std::fflush(stdout);
    std::fflush(stderr);
    sigset_t stopping, before;
    sigemptyset(&stopping);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&stopping, signal);
    pthread_sigmask(SIG_BLOCK, &stopping, &before);
    pid_t child = fork();
    if (child == 0) {
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        // A file size limit then fails the write, which the writer reports, instead of
        // killing the child without a word.
        std::signal(SIGXFSZ, SIG_IGN);
        dup2(fileno(out), STDOUT_FILENO);
        dup2(fileno(err), STDERR_FILENO);
        glmWriteOBJ(model, target.c_str(), mode);
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    if (child < 0) {
        std::fprintf(err, "%s: cannot start the writer: %s\n", target.c_str(),
                     std::strerror(errno));
        status = -1;
    } else {
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFSIGNALED(status))
            std::fprintf(err, "%s: the writer ended by signal %d (%s)\n", target.c_str(),
                         WTERMSIG(status), strsignal(WTERMSIG(status)));
    }
    return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Lets the signals held back during the write through, once nothing is left behind.
void releaseSignals() {
    sigset_t stopping;
    sigemptyset(&stopping);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&stopping, signal);
    pthread_sigmask(SIG_UNBLOCK, &stopping, nullptr);
}

// Moves every file of the scratch directory into `directory`, the OBJ file last so that
// it appears only beside a complete library.
bool moveIntoPlace(const std::string& scratch, const SplitPath& target, std::string* error) {
    std::vector<std::string> names = entries(scratch);
    for (int objPass = 0; objPass < 2; ++objPass) {
        for (const std::string& name : names) {
            if ((name == target.name) != (objPass == 1)) continue;
            std::string from = scratch + "/" + name, to = target.directory + name;
            if (std::rename(from.c_str(), to.c_str()) != 0) {
                *error = to + ": " + std::strerror(errno);
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool safeWriteOBJ(GlmModel* model, const std::string& path, uint32_t mode, std::string* error) {
    const SplitPath target = splitPath(path);
    if (target.name.empty() || target.name == "." || target.name == "..") {
        *error = path + ": not a file name";
        return false;
    }
    std::string scratch = target.directory + ".varnel-obj-XXXXXX";
    if (!mkdtemp(&scratch[0])) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    if (!out || !err) {
        *error = std::string("cannot create a temporary file: ") + std::strerror(errno);
        if (out) std::fclose(out);
        if (err) std::fclose(err);
        removeScratch(scratch);
        return false;
    }
    bool written = writeInChild(model, scratch + "/" + target.name, mode, out, err);
    if (written) {
        written = moveIntoPlace(scratch, target, error);
        std::string printed = readAll(out);
        if (written) std::fwrite(printed.data(), 1, printed.size(), stdout);
    } else {
        // The writer's message names the scratch path; the user asked for the other one.
        *error = readAll(err);
        replaceAll(error, scratch + "/", target.directory);
        while (!error->empty() && error->back() == '\n') error->pop_back();
        if (error->empty()) *error = path + ": cannot be written";
    }
    std::fclose(out);
    std::fclose(err);
    removeScratch(scratch);
    releaseSignals();
    return written;
}
