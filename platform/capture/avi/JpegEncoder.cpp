#include "platform/capture/avi/JpegEncoder.h"

#include <csetjmp>
#include <cstdio>
#include <new>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

namespace fk::capture::avi {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return. Ours jumps back to
// the one setjmp in compress_guarded, which turns the jump into a failure result.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void on_error_exit(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

void on_output_message(j_common_ptr) {} // warnings are not printed

// A destination manager that grows a std::vector.
struct VectorDestination {
    jpeg_destination_mgr pub;
    std::vector<std::uint8_t>* out;
};

constexpr std::size_t initial_output_size = 64 * 1024;

void init_destination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
    bool failed = false;
    try {
        dest->out->resize(initial_output_size);
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    if (failed) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 1);
    dest->pub.next_output_byte = dest->out->data();
    dest->pub.free_in_buffer = dest->out->size();
}

boolean empty_output_buffer(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
    std::size_t used = dest->out->size();
    bool failed = false;
    try {
        dest->out->resize(used * 2);
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    if (failed) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 2);
    dest->pub.next_output_byte = dest->out->data() + used;
    dest->pub.free_in_buffer = dest->out->size() - used;
    return TRUE;
}

void term_destination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
    dest->out->resize(dest->out->size() - dest->pub.free_in_buffer);
}

// The libjpeg calls of one frame. Nothing here owns a resource: a longjmp out of any call
// leaves nothing to release but what the callers own.
void compress_rows(jpeg_compress_struct* cinfo, const DibFrame* frame, std::uint8_t* row, int quality) {
    cinfo->image_width = frame->width;
    cinfo->image_height = frame->height;
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    std::size_t stride = dib_stride(frame->width);
    while (cinfo->next_scanline < cinfo->image_height) {
        // The DIB's rows run bottom-up and hold blue, green, red; JPEG wants top-down red, green, blue.
        const std::uint8_t* source = frame->pixels.data() + stride * (frame->height - 1 - cinfo->next_scanline);
        for (std::uint32_t x = 0; x < frame->width; ++x) {
            row[3 * x] = source[3 * x + 2];
            row[3 * x + 1] = source[3 * x + 1];
            row[3 * x + 2] = source[3 * x];
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(cinfo, rows, 1);
    }
    jpeg_finish_compress(cinfo);
}

// The single boundary between libjpeg's error jumps and the rest of the code: runs `step`
// and reports whether it finished (true) or libjpeg ended it through error_exit (false).
bool run_guarded(ErrorManager* errors, void (*step)(void*), void* context) {
    if (setjmp(errors->jump) != 0) return false;
    step(context);
    return true;
}

struct CompressStep {
    jpeg_compress_struct* cinfo;
    const DibFrame* frame;
    std::uint8_t* row;
    int quality;
};

void run_compress(void* context) {
    auto* step = static_cast<CompressStep*>(context);
    compress_rows(step->cinfo, step->frame, step->row, step->quality);
}

void run_create(void* context) { jpeg_create_compress(static_cast<jpeg_compress_struct*>(context)); }

} // namespace

struct JpegEncoder::State {
    jpeg_compress_struct cinfo {};
    ErrorManager errors {};
    VectorDestination destination {};
    bool created = false;

    ~State() {
        if (created) jpeg_destroy_compress(&cinfo);
    }
};

JpegEncoder::JpegEncoder() : m_state(std::make_unique<State>()) {}

JpegEncoder::~JpegEncoder() = default;

Status JpegEncoder::encode(const DibFrame& frame, int quality, std::vector<std::uint8_t>& out) {
    // Sizes past libjpeg's limit are left to libjpeg, whose refusal comes back through the error boundary.
    if (frame.width == 0 || frame.height == 0) return make_error(core::E_INVALIDARG, "empty frame");
    if (frame.pixels.size() < dib_image_size(frame.width, frame.height))
        return make_error(core::E_INVALIDARG, "frame data shorter than its size says");
    if (quality < 1 || quality > 100) return make_error(core::E_INVALIDARG, "JPEG quality must be 1 to 100");

    State& state = *m_state;
    if (!state.created) {
        state.cinfo.err = jpeg_std_error(&state.errors.pub);
        state.errors.pub.error_exit = on_error_exit;
        state.errors.pub.output_message = on_output_message;
        if (!run_guarded(&state.errors, run_create, &state.cinfo))
            return make_error(core::E_FAIL, std::string("JPEG compressor not created: ") + state.errors.message);
        state.created = true;
        state.destination.pub.init_destination = init_destination;
        state.destination.pub.empty_output_buffer = empty_output_buffer;
        state.destination.pub.term_destination = term_destination;
        state.cinfo.dest = &state.destination.pub;
    }
    state.destination.out = &out;
    std::vector<std::uint8_t> row(std::size_t(frame.width) * 3);
    CompressStep step{&state.cinfo, &frame, row.data(), quality};
    if (!run_guarded(&state.errors, run_compress, &step)) {
        jpeg_abort_compress(&state.cinfo);
        out.clear();
        return make_error(core::E_FAIL, std::string("JPEG compression failed: ") + state.errors.message);
    }
    return {};
}

} // namespace fk::capture::avi
