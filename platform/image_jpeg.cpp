// JPEG through libjpeg(-turbo).
//
// libjpeg's default error exit ends the process; ours jumps back to the
// decoder with the message. Every C++ object the decode needs lives in a heap
// job made before the jump point, so the jump skips no destructor, and
// nothing the code after the jump reads is a register-held local.
// Data errors that libjpeg only warns about (an early end of the data, a
// damaged segment) are errors here: a truncated file is not an image.
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/image.h"

namespace {

// Progressive files may hold many scans; a bound keeps a crafted file from
// taking unbounded time.
constexpr int kMaxScans = 500;

struct JpegJob {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    std::string message;
    Ref<TPixmap> out;
    bool created = false;
};

JpegJob* JobOf(j_common_ptr cinfo) { return static_cast<JpegJob*>(cinfo->client_data); }

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    JpegJob* job = JobOf(cinfo);
    char buffer[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, buffer);
    job->message = buffer;
    std::longjmp(job->jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;  // trace messages
    const int code = cinfo->err->msg_code;
    if (code == JWRN_JPEG_EOF) {
        JobOf(cinfo)->message = "truncated JPEG";
        std::longjmp(JobOf(cinfo)->jump, 1);
    }
    if (code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE || code == JWRN_MUST_RESYNC) {
        JobOf(cinfo)->message = "damaged JPEG data";
        std::longjmp(JobOf(cinfo)->jump, 1);
    }
    cinfo->err->num_warnings++;
}

void Progress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) {
        JobOf(cinfo)->message = "JPEG has too many scans";
        std::longjmp(JobOf(cinfo)->jump, 1);
    }
}

// Runs the decode; returns false with job->message set on any failure.
bool Run(JpegJob* job, const unsigned char* data, std::size_t size) {
    j_decompress_ptr cinfo = &job->cinfo;
    cinfo->err = jpeg_std_error(&job->err);
    job->err.error_exit = ErrorExit;
    job->err.emit_message = EmitMessage;
    cinfo->client_data = job;

    if (setjmp(job->jump)) return false;

    jpeg_create_decompress(cinfo);
    job->created = true;
    job->progress.progress_monitor = Progress;
    cinfo->progress = &job->progress;
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) {
        job->message = "no JPEG image";
        return false;
    }
    if (cinfo->image_width == 0 || cinfo->image_height == 0 || cinfo->image_width > kMaxPixmapSide ||
        cinfo->image_height > kMaxPixmapSide ||
        static_cast<long long>(cinfo->image_width) * cinfo->image_height > kMaxPixmapPixels) {
        job->message = "JPEG size " + std::to_string(cinfo->image_width) + " x " +
                       std::to_string(cinfo->image_height) + " is too large";
        return false;
    }
    switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB: break;
    case JCS_CMYK:
    case JCS_YCCK: job->message = "CMYK JPEG is not supported"; return false;
    default: job->message = "unsupported JPEG colour space"; return false;
    }
    cinfo->out_color_space = JCS_RGB;
    cinfo->mem->max_memory_to_use = 512L * 1024 * 1024;

    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != 3) {
        job->message = "unsupported JPEG colour layout";
        return false;
    }
    job->out = TPixmap::Create(static_cast<int>(cinfo->output_width),
                               static_cast<int>(cinfo->output_height), PF_RGB888);
    if (!job->out) {
        job->message = "out of memory for JPEG";
        return false;
    }
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = job->out->PixelPtr(0, static_cast<int>(cinfo->output_scanline));
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) {
            job->message = "truncated JPEG";
            return false;
        }
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

}  // namespace

Ref<TPixmap> DecodeJPEG(const unsigned char* data, std::size_t size, std::string* why) {
    if (size < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF) {
        if (why) *why = "not a JPEG";
        return nullptr;
    }
    auto job = std::make_unique<JpegJob>();
    const bool ok = Run(job.get(), data, size);
    if (job->created) jpeg_destroy_decompress(&job->cinfo);
    if (!ok) {
        if (why) *why = job->message.empty() ? "bad JPEG" : job->message;
        return nullptr;
    }
    return job->out;
}
