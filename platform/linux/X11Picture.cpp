#include "platform/linux/X11Picture.h"

#include "platform/linux/X11Connections.h"

#include <X11/Xutil.h>

#include <cstddef>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace platform {

namespace {

// The picture's pixels go to the screen as they are: 32 bits, blue in the lowest byte, which is
// what the true-colour visuals of 24 and 32 bits take.
bool takesPicturePixels(const Visual* visual, int depth) {
    return visual != nullptr && visual->c_class == TrueColor && (depth == 24 || depth == 32) &&
           visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 &&
           visual->blue_mask == 0xff;
}

} // namespace

X11Picture::X11Picture(Display* display, int depth, cairo_surface_t* surface)
    : display_(display), depth_(depth), surface_(surface) {}

std::unique_ptr<X11Picture> X11Picture::make(Display* display, const Visual* visual, int depth,
                                             int width, int height, Transfer transfer) {
    if (!takesPicturePixels(visual, depth) || width <= 0 || height <= 0) {
        return nullptr;
    }
    std::unique_ptr<X11Picture> picture(new X11Picture(display, depth, nullptr));
    if (transfer == Transfer::Shared && XShmQueryExtension(display) &&
        picture->share(visual, width, height)) {
        return picture;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    picture->surface_ = surface;
    XImage& image = picture->image_;
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(cairo_image_surface_get_data(surface));
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = depth;
    image.bytes_per_line = cairo_image_surface_get_stride(surface);
    image.bits_per_pixel = 32;
    image.red_mask = visual->red_mask;
    image.green_mask = visual->green_mask;
    image.blue_mask = visual->blue_mask;
    if (XInitImage(&image) == 0) {
        return nullptr;
    }
    return picture;
}

// A segment the server attaches to: marked for removal as soon as the server holds it, so that
// it goes with the last of its users, even when the process ends without cleaning up.
bool X11Picture::share(const Visual* visual, int width, int height) {
    XImage* image = XShmCreateImage(display_, const_cast<Visual*>(visual),
                                    static_cast<unsigned>(depth_), ZPixmap, nullptr, &segment_,
                                    static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image == nullptr) {
        return false;
    }
    const int stride = image->bytes_per_line;
    if (image->bits_per_pixel != 32 ||
        stride != cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width)) {
        XDestroyImage(image);
        return false;
    }
    segment_.shmid =
        shmget(IPC_PRIVATE, std::size_t(stride) * std::size_t(height), IPC_CREAT | 0600);
    if (segment_.shmid < 0) {
        XDestroyImage(image);
        return false;
    }
    void* memory = shmat(segment_.shmid, nullptr, 0);
    bool attached = false;
    if (memory != reinterpret_cast<void*>(-1)) {
        segment_.shmaddr = image->data = static_cast<char*>(memory);
        segment_.readOnly = True;
        // A server that cannot reach the memory (a display on another machine, or in another
        // sandbox) answers with an error, which the caller's scope swallows.
        const unsigned long errorsBefore = swallowedErrors();
        attached = XShmAttach(display_, &segment_) != 0 && XSync(display_, False) != 0 &&
                   swallowedErrors() == errorsBefore;
    }
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    cairo_surface_t* surface =
        attached ? cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(memory),
                                                       CAIRO_FORMAT_ARGB32, width, height, stride)
                 : nullptr;
    if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        if (attached) {
            XShmDetach(display_, &segment_);
        }
        if (memory != reinterpret_cast<void*>(-1)) {
            shmdt(memory);
        }
        XDestroyImage(image);
        return false;
    }
    surface_ = surface;
    sharedImage_ = image;
    shared_ = true;
    completionType_ = XShmGetEventBase(display_) + ShmCompletion;
    return true;
}

void X11Picture::release(bool connected) {
    if (released_) {
        return;
    }
    released_ = true;
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    if (!shared_) {
        return;
    }
    // The server detaches after the areas still on their way; the segment goes when it has.
    if (connected) {
        XShmDetach(display_, &segment_);
    }
    shmdt(segment_.shmaddr);
    XDestroyImage(sharedImage_); // frees the image's record only: its data is the segment
    sharedImage_ = nullptr;
}

X11Picture::~X11Picture() {
    release(false);
}

void X11Picture::show(::Window window, GC gc, int left, int top, int right, int bottom) {
    cairo_surface_flush(surface_);
    const auto width = static_cast<unsigned>(right - left);
    const auto height = static_cast<unsigned>(bottom - top);
    if (shared_) {
        XShmPutImage(display_, window, gc, sharedImage_, left, top, left, top, width, height, True);
        ++outstanding_;
    } else {
        XPutImage(display_, window, gc, &image_, left, top, left, top, width, height);
    }
}

void X11Picture::waitUntilShown() {
    if (outstanding_ == 0) {
        return;
    }
    // Once the round trip is back the server has read every area sent before it; their
    // completions are in the queue and say nothing more.
    XSync(display_, False);
    XEvent event;
    while (XCheckTypedEvent(display_, completionType_, &event)) {
    }
    outstanding_ = 0;
}

bool X11Picture::takeCompletion(const XEvent& event) {
    if (!shared_ || event.type != completionType_) {
        return false;
    }
    const auto& completion = reinterpret_cast<const XShmCompletionEvent&>(event);
    if (completion.shmseg == segment_.shmseg && outstanding_ > 0) {
        --outstanding_;
    }
    return true;
}

} // namespace platform
