/// veltrik-convert's batch: every output planned before any work, the inputs converted on a pool of
/// threads, and the outputs written and reported in the order of the inputs.

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "command_line.h"

namespace {

// One input of a call: where it goes, and what converting it gave.
struct Job {
    std::string input;
    std::string output;
    Kind kind = Kind::R8;
    bool kindKnown = false;  // else `error` says why the output's kind is not known
    bool converted = false;
    Bytes bytes;  // the output's content, until it is written
    std::string error;
};

// The path with its folder resolved (links, "..", "."), so that two names of one file compare
// equal; the path as given when its folder does not exist.
std::string ResolvedPath(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    char resolved[PATH_MAX];
    if (!realpath(folder.c_str(), resolved)) return path;
    return std::string(resolved) + "/" + path.substr(slash == std::string::npos ? 0 : slash + 1);
}

// The --output-dir a batch writes into: a folder that exists and can be written.
bool CheckOutputFolder(const std::string& folder, std::string* error) {
    struct stat info;
    if (stat(folder.c_str(), &info) != 0) {
        *error = folder + ": the output folder " + (errno == ENOENT ? "does not exist" : strerror(errno));
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        *error = folder + ": the output folder is not a folder";
        return false;
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        *error = folder + ": the output folder cannot be written (" + std::string(strerror(errno)) + ")";
        return false;
    }
    return true;
}

// Gives each job its output and kind, and refuses the batch when two inputs would write one
// output, or an output would replace another input of the batch: converted in parallel, the
// result would depend on which job came first. Each refusal is one line in *refusals.
bool PlanOutputs(const Options& options, std::vector<Job>* jobs, std::vector<std::string>* refusals) {
    const bool batch = !options.outputDir.empty();
    std::map<std::string, size_t> inputs, outputs;  // resolved path -> job
    for (size_t i = 0; i < jobs->size(); ++i) {
        Job& job = (*jobs)[i];
        job.input = options.inputs[i];
        job.output = options.output;
        job.kindKnown = OutputKindFor(options, job.input, job.output, &job.kind, &job.error);
        if (job.kindKnown && batch)
            job.output = options.outputDir + "/" + StemOf(job.input) + ExtensionOfKind(job.kind);
        inputs.emplace(ResolvedPath(job.input), i);
    }
    for (size_t i = 0; i < jobs->size(); ++i) {
        const Job& job = (*jobs)[i];
        if (!job.kindKnown) continue;
        std::string output = ResolvedPath(job.output);
        auto [first, isNew] = outputs.emplace(output, i);
        if (!isNew) {
            refusals->push_back((*jobs)[first->second].input + " and " + job.input +
                                " would both be written to " + job.output);
        }
        auto input = inputs.find(output);
        if (input != inputs.end() && input->second != i) {
            refusals->push_back(job.input + " would be written over " + (*jobs)[input->second].input +
                                ", another input");
        }
    }
    return refusals->empty();
}

// Converts the jobs on up to `workers` threads, each with a converter of its own (one
// worker is this thread alone), and hands each job to `done` on this thread, in order, once
// it and those before it are converted. Only this thread writes files, so outputs appear in
// the order of the inputs, as one by one. Workers stay at most a few jobs ahead, so a long
// batch holds few outputs.
void ConvertAll(const Options& options, std::vector<Job>* jobs, unsigned workers,
                const std::function<void(Job&)>& done) {
    std::mutex mutex;
    std::condition_variable jobReady;   // waited for by this thread alone
    std::condition_variable slotFreed;  // waited for by the workers
    size_t next = 0, handled = 0;
    std::vector<bool> ready(jobs->size(), false);
    const size_t ahead = 4 * (size_t)workers;
    auto convert = [](Converter* converter, Job* job) {
        if (job->kindKnown)
            job->converted = converter->Convert(job->input, job->kind, &job->bytes, &job->error);
    };
    auto work = [&] {
        Converter converter(options);
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            slotFreed.wait(lock, [&] { return next >= jobs->size() || next < handled + ahead; });
            if (next >= jobs->size()) return;
            size_t taken = next++;
            lock.unlock();
            convert(&converter, &(*jobs)[taken]);
            lock.lock();
            ready[taken] = true;
            if (taken == handled) jobReady.notify_one();
        }
    };
    std::vector<std::thread> threads;
    try {
        while (workers > 1 && threads.size() < workers) threads.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads to be had: those that started do the work, or this one alone.
    }
    std::optional<Converter> alone;
    if (threads.empty()) alone.emplace(options);
    for (size_t i = 0; i < jobs->size(); ++i) {
        if (alone) {
            convert(&*alone, &(*jobs)[i]);
        } else {
            std::unique_lock<std::mutex> lock(mutex);
            jobReady.wait(lock, [&] { return ready[i]; });
        }
        done((*jobs)[i]);
        std::lock_guard<std::mutex> lock(mutex);
        handled = i + 1;
        slotFreed.notify_one();
    }
    slotFreed.notify_all();  // every job is taken: the workers still waiting end
    for (std::thread& thread : threads) thread.join();
}

// The last line of a batch with failures: how many, and which.
void ReportFailures(const std::vector<std::string>& failed, size_t inputs) {
    std::string names;
    for (const std::string& name : failed) names += (names.empty() ? "" : ", ") + name;
    fprintf(stderr, "veltrik-convert: %zu of %zu files failed: %s\n", failed.size(), inputs, names.c_str());
}

}  // namespace

int RunConversions(const Options& options) {
    const bool batch = !options.outputDir.empty();
    std::string error;
    if (batch && !CheckOutputFolder(options.outputDir, &error)) {
        fprintf(stderr, "veltrik-convert: %s\n", error.c_str());
        return 2;
    }
    std::vector<Job> jobs(options.inputs.size());
    std::vector<std::string> refusals;
    if (!PlanOutputs(options, &jobs, &refusals)) {
        for (const std::string& refusal : refusals) fprintf(stderr, "veltrik-convert: %s\n", refusal.c_str());
        fprintf(stderr, "veltrik-convert: nothing was converted\n");
        return 2;
    }
    unsigned workers =
        options.jobs > 0 ? (unsigned)options.jobs : std::max(1u, std::thread::hardware_concurrency());
    workers = (unsigned)std::min<size_t>(workers, jobs.size());
    std::vector<std::string> failed;
    ConvertAll(options, &jobs, workers, [&](Job& job) {
        bool written = job.converted && WriteOutputFile(job.output, job.bytes, options.force, &job.error);
        if (job.converted && !written) job.error = job.output + ": " + job.error;
        job.bytes = Bytes();
        if (written) {
            if (batch) printf("%s -> %s\n", job.input.c_str(), job.output.c_str());
        } else {
            fprintf(stderr, "veltrik-convert: %s: %s\n", job.input.c_str(), job.error.c_str());
            failed.push_back(job.input);
        }
    });
    fflush(stdout);
    if (failed.empty()) return 0;
    if (batch) ReportFailures(failed, options.inputs.size());
    return 1;
}
