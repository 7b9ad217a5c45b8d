// The JPEG decoder on libjpeg-turbo. libjpeg reports fatal errors through error_exit, which here
// jumps back into the public call that entered the library; no C++ object with a destructor lives
// between a setjmp and the library calls it guards.

#include "platform/jpgd.h"
#include "platform/testing.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <pthread.h>

namespace
{
constexpr int INPUT_BUFFER_SIZE = 65536;
constexpr int FIRST_READ_SIZE = 4096;
// Progressive pictures keep every coefficient: 256 MiB hold a colour one of about 9000 x 9000,
// far beyond any texture, and keep a forged size from taking the machine's memory.
constexpr long MEMORY_LIMIT = 256L << 20;
// libjpeg-turbo's own tools refuse more scans than this; real encoders write about ten.
constexpr int SCAN_LIMIT = 500;
// Below this more threads cost more than they save (a 1024 x 768 picture takes about half the
// time in three parts).
constexpr int SPLIT_MIN_ROWS = 64;
constexpr long SPLIT_MIN_PIXELS = 256L * 256;
constexpr int SPLIT_PARTS = 3;
// Skipping a line, which a part below the first must do for every line above it, costs about
// this share of decoding it (the entropy decoding without the transform and colours).
constexpr double SKIP_SHARE = 0.45;

std::atomic<int> g_testSplit[2] = {0, 0};
std::atomic<int> g_splits{0};

// A picture decoded in parts at once: the calling thread from the top, each further thread from
// the first line of its part until the next part that was taken. A thread that starts only after
// the one above it has passed its first line takes nothing; that one goes on through its lines.
struct SplitJob
{
    std::mutex mutex;
    std::condition_variable changed;
    int parts = 1;
    int start[SPLIT_PARTS] = {};        // rising; part 0 is the calling thread's, from 0
    bool claimed[SPLIT_PARTS] = {true}; // part 0 always
    int next[SPLIT_PARTS] = {};         // lines each part's thread has begun
    int taken = 0;                      // parts below the first taken
    int running = 0;                    // of them, not ended
    bool failed = false;                // one of them failed
    bool ready = false;                 // file holds the whole picture
    bool closed = false;                // the calling thread is through its lines
    bool forced = false;
    // Read by the threads of the parts once taken, until they end.
    const uint8_t* file = nullptr;
    size_t size = 0;
    J_COLOR_SPACE space = JCS_UNKNOWN;
    uint8_t* dst = nullptr;
    size_t pitch = 0;
    int width = 0, height = 0, bytesPerPixel = 0;

    // Under the mutex: the line part j's thread stops before.
    int EndOf(int j) const
    {
        for (int k = j + 1; k < parts; ++k)
            if (claimed[k])
                return start[k];
        return height;
    }
    // Part j's thread asks for line: false once a part below has it.
    bool Begin(int j, int line)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (line >= EndOf(j))
            return false;
        next[j] = line + 1;
        return true;
    }
    // The first lines of the parts, where all would end together if they started at once;
    // rounded to whole rows of blocks (group lines), too small parts dropped.
    void Plan(int count, int group)
    {
        double at[SPLIT_PARTS + 1] = {0, 1};
        for (int i = 1; i < count; ++i)
            at[i + 1] = at[i] * (1 - SKIP_SHARE) + 1;
        parts = 1;
        for (int i = 1; i < count; ++i)
        {
            int line = int(at[i] / at[count] * height);
            line = (line + group - 1) / group * group;
            if (line > start[parts - 1] && line < height)
                start[parts++] = line;
        }
    }
};

// Waits under lock until done() holds, spinning first: the other side is about to get there, and
// a thread put to sleep may wait milliseconds for a processor again once woken.
template <class Done>
void Await(std::unique_lock<std::mutex>& lock, std::condition_variable& changed, Done done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(10);
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= until)
        {
            changed.wait(lock, done);
            return;
        }
        lock.unlock();
        std::this_thread::yield();
        lock.lock();
    }
}

struct PartErrorMgr
{
    jpeg_error_mgr pub;
    jmp_buf jump;
};
void PartErrorExit(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<PartErrorMgr*>(cinfo->err)->jump, 1);
}
void PartMessage(j_common_ptr)
{
}
void PartInit(j_decompress_ptr)
{
}
// The whole picture is in memory: running out of it is an error, as it is for the stream.
boolean PartFill(j_decompress_ptr cinfo)
{
    ERREXIT(cinfo, JERR_INPUT_EOF);
    return FALSE;
}
void PartSkip(j_decompress_ptr cinfo, long numBytes)
{
    if (numBytes <= 0)
        return;
    if (size_t(numBytes) > cinfo->src->bytes_in_buffer)
        PartFill(cinfo);
    cinfo->src->next_input_byte += numBytes;
    cinfo->src->bytes_in_buffer -= size_t(numBytes);
}

// Decodes the lines of part j of the job's picture into its rows: false on an error.
bool DecodePart(SplitJob& job, int j)
{
    jpeg_decompress_struct cinfo;
    PartErrorMgr err;
    jpeg_source_mgr src;
    std::memset(&cinfo, 0, sizeof(cinfo));
    std::memset(&src, 0, sizeof(src));
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = &PartErrorExit;
    err.pub.output_message = &PartMessage;
    if (setjmp(err.jump))
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = MEMORY_LIMIT;
    src.init_source = &PartInit;
    src.fill_input_buffer = &PartFill;
    src.skip_input_data = &PartSkip;
    src.resync_to_restart = &jpeg_resync_to_restart;
    src.term_source = &PartInit;
    src.next_input_byte = job.file;
    src.bytes_in_buffer = job.size;
    cinfo.src = &src;
    const JDIMENSION first = JDIMENSION(job.start[j]);
    bool ok = jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK && !cinfo.progressive_mode &&
              int(cinfo.image_width) == job.width && int(cinfo.image_height) == job.height;
    if (ok)
    {
        cinfo.out_color_space = job.space;
        jpeg_start_decompress(&cinfo);
        ok = int(cinfo.output_width) == job.width && int(cinfo.output_height) == job.height &&
             cinfo.output_components == job.bytesPerPixel && jpeg_skip_scanlines(&cinfo, first) == first;
    }
    while (ok && job.Begin(j, int(cinfo.output_scanline)))
    {
        JSAMPROW row = job.dst + size_t(cinfo.output_scanline) * job.pitch;
        ok = jpeg_read_scanlines(&cinfo, &row, 1) == 1;
    }
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

struct PartStart
{
    std::shared_ptr<SplitJob> job;
    int part;
};

void RunPart(const PartStart& start)
{
    const std::shared_ptr<SplitJob>& job = start.job;
    const int j = start.part;
    {
        std::unique_lock<std::mutex> lock(job->mutex);
        Await(lock, job->changed, [&] { return job->ready || job->closed; });
        int above = j - 1;
        while (!job->claimed[above])
            --above;
        if (job->closed || job->next[above] > job->start[j])
            return;
        job->claimed[j] = true;
        job->next[j] = job->start[j];
        job->taken++;
        job->running++;
        job->changed.notify_all();
        // A forced split holds every part until all are taken, so none runs into another's.
        if (job->forced)
            job->changed.wait(lock, [&] { return job->taken == job->parts - 1; });
    }
    const bool ok = DecodePart(*job, j);
    std::lock_guard<std::mutex> lock(job->mutex);
    job->running--;
    if (!ok)
        job->failed = true;
    // Under the lock: once nothing runs, the calling thread may free what the job points to.
    job->changed.notify_all();
}

// The threads that decode the parts below the first, started at the first split and kept for the
// process. A new thread, or one woken from sleep, may wait milliseconds for a processor while the
// caller decodes; so after a part each spins a while for the next, as a scene loads its pictures
// one after another.
class PartThreads
{
public:
    static PartThreads& Get()
    {
        // Never destroyed: its threads wait on it until the process ends.
        static PartThreads* threads = new PartThreads();
        return *threads;
    }
    int Count() const { return m_count; }
    void Post(PartStart start)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(std::move(start));
            m_pending++;
        }
        m_posted.notify_one();
    }

private:
    static constexpr auto SPIN = std::chrono::milliseconds(10);

    PartThreads()
    {
        for (int i = 0; i < SPLIT_PARTS - 1; ++i)
        {
            pthread_attr_t attr;
            if (pthread_attr_init(&attr) != 0)
                break;
            pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
            pthread_t thread;
            const bool ok = pthread_create(&thread, &attr, &Main, this) == 0;
            pthread_attr_destroy(&attr);
            if (!ok)
                break;
            m_count++;
        }
    }
    bool TakeLocked(PartStart& out)
    {
        if (m_queue.empty())
            return false;
        out = std::move(m_queue.front());
        m_queue.pop_front();
        m_pending--;
        return true;
    }
    static void* Main(void* arg)
    {
        PartThreads& self = *static_cast<PartThreads*>(arg);
        auto spinUntil = std::chrono::steady_clock::now() + SPIN;
        for (;;)
        {
            PartStart start;
            bool taken = false;
            while (!taken)
            {
                if (self.m_pending.load(std::memory_order_acquire) > 0)
                {
                    std::lock_guard<std::mutex> lock(self.m_mutex);
                    taken = self.TakeLocked(start);
                }
                else if (std::chrono::steady_clock::now() < spinUntil)
                    std::this_thread::yield();
                else
                {
                    std::unique_lock<std::mutex> lock(self.m_mutex);
                    self.m_posted.wait(lock, [&] { return !self.m_queue.empty(); });
                    taken = self.TakeLocked(start);
                }
            }
            RunPart(start);
            spinUntil = std::chrono::steady_clock::now() + SPIN;
        }
        return nullptr;
    }

    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<PartStart> m_queue;
    std::atomic<int> m_pending{0};
    int m_count = 0;
};
} // namespace

void TestJpgdSplitAt(int first, int second)
{
    g_testSplit[0] = first;
    g_testSplit[1] = first > 0 ? second : 0;
}

int TestJpgdSplits()
{
    return g_splits;
}

struct jpeg_decoder::State
{
    struct ErrorMgr
    {
        jpeg_error_mgr pub;
        jmp_buf jump;
        State* owner;
    };
    struct SourceMgr
    {
        jpeg_source_mgr pub;
        State* owner;
    };

    jpeg_decompress_struct cinfo;
    ErrorMgr err;
    SourceMgr src;
    jpeg_progress_mgr progress;
    jpeg_decoder_stream* stream = nullptr;
    uint8_t input[INPUT_BUFFER_SIZE];
    bool eof = false;
    bool created = false;
    bool begun = false;
    int pendingError = 0; // set by our callbacks just before they raise an error
    int error = JPGD_SUCCESS;
    int width = 0;
    int height = 0;
    int components = 0;
    int bytesPerPixel = 0;
    uint32_t totalRead = 0;
    uint8_t* line = nullptr;
    // The bytes taken from the stream, for more decoders of the same picture; once the rest of
    // the stream is in it too (fromMemory), refills come from here.
    std::vector<uint8_t> file;
    bool fileWhole = true; // file holds every byte taken so far
    bool fromMemory = false;
    size_t served = 0;     // bytes of file handed to libjpeg, from memory
    bool finished = false; // decode_all_to had the last lines written by other threads

    void Fail(int code)
    {
        if (error == JPGD_SUCCESS)
            error = code;
    }
    // The error code of the last longjmp out of libjpeg.
    int TranslateError()
    {
        if (pendingError != 0)
            return pendingError;
        switch (err.pub.msg_code)
        {
        case JERR_NO_SOI:
        case JERR_NO_IMAGE:
            return JPGD_NOT_JPEG;
        case JERR_OUT_OF_MEMORY:
        case JERR_NO_BACKING_STORE:
            return JPGD_NOTENOUGHMEM;
        case JERR_IMAGE_TOO_BIG:
            return JPGD_TOO_LARGE;
        case JERR_CONVERSION_NOTIMPL:
        case JERR_BAD_J_COLORSPACE:
            return JPGD_UNSUPPORTED_COLORSPACE;
        case JERR_INPUT_EMPTY:
        case JERR_INPUT_EOF:
            return JPGD_STREAM_READ;
        default:
            return JPGD_DECODE_ERROR;
        }
    }

    static void ErrorExit(j_common_ptr cinfo)
    {
        ErrorMgr* e = reinterpret_cast<ErrorMgr*>(cinfo->err);
        longjmp(e->jump, 1);
    }
    static void OutputMessage(j_common_ptr) {}

    static void InitSource(j_decompress_ptr) {}
    static boolean FillInputBuffer(j_decompress_ptr cinfo)
    {
        State* s = reinterpret_cast<SourceMgr*>(cinfo->src)->owner;
        if (s->fromMemory)
        {
            const size_t left = s->file.size() - s->served;
            if (left == 0)
            {
                s->pendingError = JPGD_STREAM_READ;
                ERREXIT(cinfo, JERR_INPUT_EOF);
            }
            const size_t n = left < size_t(INPUT_BUFFER_SIZE) ? left : size_t(INPUT_BUFFER_SIZE);
            cinfo->src->next_input_byte = s->file.data() + s->served;
            cinfo->src->bytes_in_buffer = n;
            s->served += n;
            return TRUE;
        }
        int n = 0;
        if (!s->eof)
        {
            bool eofFlag = false;
            // A first small read holds the header, all that a probe of the size needs.
            const int want = s->totalRead == 0 ? FIRST_READ_SIZE : INPUT_BUFFER_SIZE;
            n = s->stream->read(s->input, want, &eofFlag);
            if (n < 0 || n > want)
                n = 0;
            if (eofFlag)
                s->eof = true;
        }
        if (n == 0)
        {
            // A stream that ends inside the picture fails rather than being padded.
            s->pendingError = JPGD_STREAM_READ;
            ERREXIT(cinfo, JERR_INPUT_EOF);
        }
        s->totalRead += uint32_t(n);
        // Only a picture not begun yet can be split, so only what it reads until then is kept.
        if (!s->begun && !s->cinfo.progressive_mode)
            s->file.insert(s->file.end(), s->input, s->input + n);
        else
            s->fileWhole = false;
        cinfo->src->next_input_byte = s->input;
        cinfo->src->bytes_in_buffer = size_t(n);
        return TRUE;
    }
    static void SkipInputData(j_decompress_ptr cinfo, long numBytes)
    {
        if (numBytes <= 0)
            return;
        jpeg_source_mgr* src = cinfo->src;
        while (numBytes > long(src->bytes_in_buffer))
        {
            numBytes -= long(src->bytes_in_buffer);
            src->bytes_in_buffer = 0;
            FillInputBuffer(cinfo);
        }
        src->next_input_byte += numBytes;
        src->bytes_in_buffer -= size_t(numBytes);
    }
    static void TermSource(j_decompress_ptr) {}

    // Takes the rest of the stream into file; refills come from there afterwards.
    void ReadRest()
    {
        served = file.size();
        while (!eof)
        {
            const size_t old = file.size();
            file.resize(old + INPUT_BUFFER_SIZE);
            bool eofFlag = false;
            int n = stream->read(file.data() + old, INPUT_BUFFER_SIZE, &eofFlag);
            if (n < 0 || n > INPUT_BUFFER_SIZE)
                n = 0;
            file.resize(old + size_t(n));
            totalRead += uint32_t(n);
            if (eofFlag)
                eof = true;
            else if (n == 0)
                break; // the decoders fail where they run out, as they would on the stream
        }
        fromMemory = true;
    }

    // The job of a picture decoded in parts, with their threads started; null when the calling
    // thread decodes it alone.
    std::shared_ptr<SplitJob> StartSplit(uint8_t* dst, size_t pitch)
    {
        if (cinfo.progressive_mode || cinfo.output_scanline != 0 || !fileWhole)
            return nullptr;
        auto job = std::make_shared<SplitJob>();
        job->width = width;
        job->height = height;
        const int forced[2] = {g_testSplit[0], g_testSplit[1]};
        if (forced[0] > 0)
        {
            job->forced = true;
            for (int line : forced)
                if (line > job->start[job->parts - 1] && line < height)
                    job->start[job->parts++] = line;
        }
        else
        {
            const unsigned cores = std::thread::hardware_concurrency();
            if (height < SPLIT_MIN_ROWS || long(width) * height < SPLIT_MIN_PIXELS || cores < 2)
                return nullptr;
            job->Plan(cores < unsigned(SPLIT_PARTS) ? int(cores) : SPLIT_PARTS,
                      cinfo.max_v_samp_factor * DCTSIZE);
        }
        if (job->parts < 2)
            return nullptr;
        job->space = cinfo.out_color_space;
        job->dst = dst;
        job->pitch = pitch;
        job->bytesPerPixel = bytesPerPixel;
        PartThreads& threads = PartThreads::Get();
        if (threads.Count() < job->parts - 1)
            return nullptr;
        for (int j = 1; j < job->parts; ++j)
            threads.Post(PartStart{job, j});
        // While the threads take their parts.
        ReadRest();
        std::unique_lock<std::mutex> lock(job->mutex);
        job->file = file.data();
        job->size = file.size();
        job->ready = true;
        job->changed.notify_all();
        if (job->forced)
            job->changed.wait(lock, [&] { return job->taken == job->parts - 1; });
        return job;
    }

    static void Progress(j_common_ptr cinfo)
    {
        j_decompress_ptr d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->input_scan_number > SCAN_LIMIT)
        {
            reinterpret_cast<ErrorMgr*>(cinfo->err)->owner->pendingError = JPGD_TOO_MANY_SCANS;
            longjmp(reinterpret_cast<ErrorMgr*>(cinfo->err)->jump, 1);
        }
    }
};

jpeg_decoder::jpeg_decoder(jpeg_decoder_stream* pStream, bool /*use_mmx*/) : m_pState(new State)
{
    State* s = m_pState;
    if (!pStream)
    {
        s->Fail(JPGD_STREAM_READ);
        return;
    }
    s->stream = pStream;
    std::memset(&s->cinfo, 0, sizeof(s->cinfo));
    s->cinfo.err = jpeg_std_error(&s->err.pub);
    s->err.pub.error_exit = &State::ErrorExit;
    s->err.pub.output_message = &State::OutputMessage;
    s->err.owner = s;

    if (setjmp(s->err.jump))
    {
        s->Fail(s->TranslateError());
        s->width = s->height = s->components = s->bytesPerPixel = 0;
        return;
    }
    jpeg_create_decompress(&s->cinfo);
    s->created = true;
    s->cinfo.mem->max_memory_to_use = MEMORY_LIMIT;

    s->src.owner = s;
    s->src.pub.init_source = &State::InitSource;
    s->src.pub.fill_input_buffer = &State::FillInputBuffer;
    s->src.pub.skip_input_data = &State::SkipInputData;
    s->src.pub.resync_to_restart = &jpeg_resync_to_restart;
    s->src.pub.term_source = &State::TermSource;
    s->src.pub.next_input_byte = nullptr;
    s->src.pub.bytes_in_buffer = 0;
    s->cinfo.src = &s->src.pub;

    s->progress.progress_monitor = &State::Progress;
    s->cinfo.progress = &s->progress;

    if (jpeg_read_header(&s->cinfo, TRUE) != JPEG_HEADER_OK)
    {
        s->Fail(JPGD_NOT_JPEG);
        return;
    }
    if (s->cinfo.image_width == 0 || s->cinfo.image_height == 0)
    {
        s->Fail(JPGD_DECODE_ERROR);
        return;
    }
    if (s->cinfo.image_width > JPGD_MAX_DIMENSION || s->cinfo.image_height > JPGD_MAX_DIMENSION)
    {
        s->Fail(JPGD_TOO_LARGE);
        return;
    }
    if (s->cinfo.num_components == 1 && s->cinfo.jpeg_color_space == JCS_GRAYSCALE)
    {
        s->components = 1;
        s->bytesPerPixel = 1;
        s->cinfo.out_color_space = JCS_GRAYSCALE;
    }
    else if (s->cinfo.num_components == 3 &&
             (s->cinfo.jpeg_color_space == JCS_YCbCr || s->cinfo.jpeg_color_space == JCS_RGB))
    {
        s->components = 3;
        s->bytesPerPixel = 4;
        s->cinfo.out_color_space = JCS_EXT_RGBA;
    }
    else
    {
        s->Fail(JPGD_UNSUPPORTED_COLORSPACE);
        return;
    }
    s->width = int(s->cinfo.image_width);
    s->height = int(s->cinfo.image_height);
}

jpeg_decoder::~jpeg_decoder()
{
    if (m_pState->created)
        jpeg_destroy_decompress(&m_pState->cinfo);
    delete[] m_pState->line;
    delete m_pState;
}

int jpeg_decoder::begin()
{
    State* s = m_pState;
    if (s->error != JPGD_SUCCESS)
        return JPGD_FAILED;
    if (s->begun)
        return JPGD_OKAY;
    if (setjmp(s->err.jump))
    {
        s->Fail(s->TranslateError());
        return JPGD_FAILED;
    }
    jpeg_start_decompress(&s->cinfo);
    if (int(s->cinfo.output_width) != s->width || int(s->cinfo.output_height) != s->height ||
        s->cinfo.output_components != s->bytesPerPixel)
    {
        s->Fail(JPGD_DECODE_ERROR);
        return JPGD_FAILED;
    }
    s->line = new uint8_t[size_t(s->width) * size_t(s->bytesPerPixel)];
    s->begun = true;
    return JPGD_OKAY;
}

bool jpeg_decoder::set_bgra_order()
{
    State* s = m_pState;
    if (s->error != JPGD_SUCCESS || s->begun || s->components != 3)
        return false;
    s->cinfo.out_color_space = JCS_EXT_BGRA;
    return true;
}

bool jpeg_decoder::is_bgra_order() const
{
    return m_pState->components == 3 && m_pState->cinfo.out_color_space == JCS_EXT_BGRA;
}

int jpeg_decoder::decode_to(void* pDst)
{
    State* s = m_pState;
    if (s->error != JPGD_SUCCESS || !s->begun || !pDst)
        return JPGD_FAILED;
    if (s->finished || s->cinfo.output_scanline >= s->cinfo.output_height)
        return JPGD_DONE;
    if (setjmp(s->err.jump))
    {
        s->Fail(s->TranslateError());
        return JPGD_FAILED;
    }
    JSAMPROW row = static_cast<JSAMPROW>(pDst);
    if (jpeg_read_scanlines(&s->cinfo, &row, 1) != 1)
    {
        s->Fail(JPGD_STREAM_READ);
        return JPGD_FAILED;
    }
    return JPGD_OKAY;
}

int jpeg_decoder::decode_all_to(void* pDst, uint32_t pitch)
{
    State* s = m_pState;
    if (s->error != JPGD_SUCCESS || !s->begun || !pDst || pitch < uint32_t(get_bytes_per_scan_line()))
        return JPGD_FAILED;
    uint8_t* dst = static_cast<uint8_t*>(pDst);
    const int base = int(s->cinfo.output_scanline);
    std::shared_ptr<SplitJob> job = s->StartSplit(dst, pitch);
    int line = base, result = JPGD_OKAY;
    for (; !job || job->Begin(0, line); ++line)
    {
        result = decode_to(dst + size_t(line - base) * pitch);
        if (result != JPGD_OKAY)
            break;
    }
    if (job)
    {
        std::unique_lock<std::mutex> lock(job->mutex);
        job->closed = true;
        // The parts write into pDst and read file: both must outlive them.
        Await(lock, job->changed, [&] { return job->running == 0; });
        if (result == JPGD_OKAY && line < s->height && !job->failed)
        {
            g_splits++;
            s->finished = true;
            return JPGD_DONE;
        }
    }
    // Alone, or after a part that failed: this decoder goes on to the same end as line by line.
    while (result == JPGD_OKAY)
        result = decode_to(dst + size_t(line++ - base) * pitch);
    return result == JPGD_DONE ? JPGD_DONE : JPGD_FAILED;
}

int jpeg_decoder::decode(const void** pScan_line, uint32_t* pScan_line_len)
{
    State* s = m_pState;
    if (pScan_line)
        *pScan_line = nullptr;
    if (pScan_line_len)
        *pScan_line_len = 0;
    const int result = decode_to(s->line);
    if (result != JPGD_OKAY)
        return result;
    if (pScan_line)
        *pScan_line = s->line;
    if (pScan_line_len)
        *pScan_line_len = uint32_t(get_bytes_per_scan_line());
    return JPGD_OKAY;
}

int jpeg_decoder::get_error_code() const
{
    return m_pState->error;
}
int jpeg_decoder::get_width() const
{
    return m_pState->width;
}
int jpeg_decoder::get_height() const
{
    return m_pState->height;
}
int jpeg_decoder::get_num_components() const
{
    return m_pState->components;
}
int jpeg_decoder::get_bytes_per_pixel() const
{
    return m_pState->bytesPerPixel;
}
int jpeg_decoder::get_bytes_per_scan_line() const
{
    return m_pState->width * m_pState->bytesPerPixel;
}
uint32_t jpeg_decoder::get_total_bytes_read() const
{
    return m_pState->totalRead;
}
