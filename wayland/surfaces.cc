/*
 * Keeps the clock's surfaces, the window or a background surface for each wanted output, and
 * brings their pictures up to date. Compositor events reach the surfaces through the listeners
 * here: configure sizes through take_size, output enter and leave through the window's scale, and
 * output changes through output_changed and output_removed. draw_surfaces draws each surface that
 * has a tick, an unanswered configure or a retry waiting. draw records the face, finds the boxes
 * that differ from the committed picture and the chosen buffer, paints those boxes, and commits
 * only the damaged boxes. Every Surface is created by new_surface and freed by destroy_surface,
 * which also clears the pointers to it held by the window and the outputs.
 */
#include "surfaces.h"

#include "connection.h"
#include "face_size.h"
#include "layer_shell.h"
#include "options.h"
#include "program.h"
#include "ticks.h"
#include "time_text.h"
#include "utf8.h"
#include "xdg-shell-client-protocol.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Colours for the pens, indexed by pen number, as choose_pen_colours fills them before any
// drawing.
std::uint32_t pen_colours[5];
bool window_closed = false;

// The library draws into the list of fills that record_face keeps.
extern "C" void face_set_pen(int pen) { note_pen(pen); }
// The face drawing code calls these C hooks; each one is passed to note_pen or note_fill, which
// take it down for record_face.
extern "C" void face_fill(int x0, int y0, int x1, int y1) { note_fill(x0, y0, x1, y1); }

namespace {

// Every live surface, owned here: each one is added by new_surface and removed by destroy_surface.
std::vector<Surface *> surfaces;
Surface *window;

// The outputs there are at the start are known: each new one from now on
// is news.
bool outputs_known = false;

// The minute the window's title shows with -title-time, as minutes since
// midnight; -1 before the first.
int title_minute = -1;

// The window's title, with -title-time followed by the time as text.
void set_title(int hour, int minute) {
    // Without -title the program name is used.
    std::string text = window_title != nullptr ? window_title : program_name;
    if (title_time) {
        text += ' ';
        text += time_as_text(hour, minute);
    }
    std::size_t length = 0;
    // The title is sent as UTF-8, as the protocol needs; the copy is freed right after the
    // request.
    char *utf8 = utf8_copy(text.c_str(), &length);
    xdg_toplevel_set_title(window->toplevel, utf8);
    std::free(utf8);
}

// Scratch of the drawing: the new face, where it differs from what the
// compositor shows, and where from what the buffer holds.
FaceFills face;
// damage is measured against the picture last committed, and repaint against the chosen buffer's
// content; the two can differ because buffers are reused.
std::vector<Box> damage;
std::vector<Box> repaint;

// The next picture is a whole one: a new size or scale.
void start_over(Surface &surface) { surface.committed.count = 0; }

void destroy_surface(Surface *surface) {
    destroy_buffers(surface->buffers);
    // The role objects go before the wl_surface: the toplevel, then the xdg_surface, then the
    // surface itself.
    if (surface->layer != nullptr)
        destroy_background_layer(surface->layer);
    if (surface->toplevel != nullptr)
        xdg_toplevel_destroy(surface->toplevel);
    if (surface->xdg != nullptr)
        xdg_surface_destroy(surface->xdg);
    wl_surface_destroy(surface->surface);
    // The output's back pointer is cleared, so output_changed can make a new background for that
    // output later.
    if (surface->output != nullptr)
        surface->output->background = nullptr;
    if (surface == window)
        window = nullptr;
    // The surface must be in the list; destroy_surface is only called on surfaces made by
    // new_surface.
    surfaces.erase(std::find(surfaces.begin(), surfaces.end(), surface));
    delete surface;
}

// The window's scale: the largest of the outputs it shows on, so that it
// is sharp on each.
void update_window_scale() {
    // For example, a window on outputs of scale 1 and 2 gets scale 2, and a window on no output
    // gets scale 1.
    int scale = 1;
    for (const Output *output : window->entered)
        scale = std::max(scale, output->scale);
    if (scale != window->scale) {
        window->scale = scale;
        start_over(*window);
    }
}

void on_enter(void *data, wl_surface *, wl_output *entered) {
    Surface *surface = static_cast<Surface *>(data);
    Output *output = output_of(entered);
    // Only the window follows its outputs, and unknown outputs and repeated enters are ignored, so
    // each output appears in entered at most once.
    if (surface != window || output == nullptr ||
        std::find(window->entered.begin(), window->entered.end(), output) !=
            window->entered.end())
        return;
    window->entered.push_back(output);
    update_window_scale();
}

void on_leave(void *data, wl_surface *, wl_output *left) {
    Surface *surface = static_cast<Surface *>(data);
    Output *output = output_of(left);
    if (surface != window || output == nullptr)
        return;
    std::erase(window->entered, output);
    update_window_scale();
}

const wl_surface_listener surface_listener = {.enter = on_enter, .leave = on_leave};

// A configure gives the size in the compositor's coordinates.
void take_size(Surface &surface, int width, int height) {
    if (width != surface.width || height != surface.height)
        start_over(surface);
    surface.width = width;
    surface.height = height;
    surface.configured = true;
    // A configure is answered by the next commit, even when the picture is unchanged.
    surface.unanswered = true;
}

void on_toplevel_configure(void *data, xdg_toplevel *, std::int32_t width, std::int32_t height,
                           wl_array *) {
    Surface *surface = static_cast<Surface *>(data);
    // Zero leaves that side to the clock: the size it asks for.
    surface->pending_width = width > 0 ? width : window_width;
    surface->pending_height = height > 0 ? height : window_height;
}

void on_toplevel_close(void *, xdg_toplevel *) { window_closed = true; }

void on_toplevel_bounds(void *, xdg_toplevel *, std::int32_t, std::int32_t) {}

void on_toplevel_capabilities(void *, xdg_toplevel *, wl_array *) {}

const xdg_toplevel_listener toplevel_listener = {
    .configure = on_toplevel_configure,
    .close = on_toplevel_close,
    .configure_bounds = on_toplevel_bounds,
    .wm_capabilities = on_toplevel_capabilities,
};

void on_xdg_configure(void *data, xdg_surface *xdg, std::uint32_t serial) {
    Surface *surface = static_cast<Surface *>(data);
    // The ack comes before the new size is used, so the next commit answers this configure.
    xdg_surface_ack_configure(xdg, serial);
    take_size(*surface, surface->pending_width, surface->pending_height);
}

const xdg_surface_listener xdg_listener = {.configure = on_xdg_configure};

Surface *new_surface() {
    // Value-initialised: no role objects, no output, not configured, and an empty committed
    // picture.
    Surface *surface = new Surface{};
    surfaces.push_back(surface);
    surface->scale = 1;
    surface->committed_scale = 1;
    surface->surface = wl_compositor_create_surface(compositor);
    wl_surface_add_listener(surface->surface, &surface_listener, surface);
    return surface;
}

bool wanted(const Output &output) {
    // Without -output every output is wanted; with it, an output that has no name never matches.
    if (output_names.empty())
        return true;
    for (const char *name : output_names)
        if (output.name != nullptr && std::strcmp(name, output.name) == 0)
            return true;
    return false;
}

bool output_exists(const char *name) {
    // Only outputs past their first done event count, since a name may arrive before it.
    for (const Output *output : outputs)
        if (output->done && output->name != nullptr && std::strcmp(name, output->name) == 0)
            return true;
    return false;
}

bool among(const std::vector<const char *> &names, const char *name) {
    return std::any_of(names.begin(), names.end(),
                       [name](const char *known) { return std::strcmp(known, name) == 0; });
}

// The names joined by ", ".
std::string listed(const std::vector<const char *> &names) {
    std::string text;
    for (const char *name : names) {
        if (!text.empty())
            text += ", ";
        text += name;
    }
    return text;
}

void create_background(Output &output) {
    Surface *surface = new_surface();
    surface->output = &output;
    surface->scale = output.scale;
    output.background = surface;
    surface->layer =
        create_background_layer(layer_shell, surface->surface, output.output, surface);
    // The first commit carries no buffer; it asks the compositor for the configure that gives the
    // size.
    wl_surface_commit(surface->surface);
}

void draw(Surface &surface, int hour, int minute, int second) {
    // Nothing is drawn before the first configure, or for a configured size of zero.
    if (!surface.configured || surface.width <= 0 || surface.height <= 0)
        return;
    // The buffer size in pixels is the surface size times its scale, computed in long long so the
    // product cannot overflow; 3840 x 2160 at scale 2 is 7680 x 4320, or 132,710,400 bytes, well
    // below INT_MAX.
    const long long wide = 1LL * surface.width * surface.scale;
    const long long high = 1LL * surface.height * surface.scale;
    // wl_shm counts the bytes of a pool in an int32.
    if (4 * wide * high > INT_MAX)
        fatal_error("A buffer of %lld x %lld pixels is too large for shared memory", wide, high);
    const int width = static_cast<int>(wide);
    const int height = static_cast<int>(high);
    // A surface smaller than the face allows shows the top left of the
    // smallest face.
    record_face(face, hour, minute, second, at_least_smallest_face(width, border),
                at_least_smallest_face(height, border), border, 0, 0);
    const Box whole{0, 0, width, height};
    // After start_over the committed picture is empty, so the whole face counts as damage.
    changed_boxes(surface.committed, face, damage, pen_colours);
    clip_boxes(damage, whole);
    if (damage.empty()) {
        // The same picture: only a configure waits for its commit.
        if (surface.unanswered)
            wl_surface_commit(surface.surface);
        surface.unanswered = false;
        surface.waiting = false;
        return;
    }
    Buffer *buffer = unused_buffer(surface.buffers, width, height);
    // With every buffer busy, waiting makes draw_surfaces try this surface again at the next
    // wakeup, not only at the next tick.
    surface.waiting = buffer == nullptr;
    if (buffer == nullptr)
        return;
    // The buffer may hold an older picture than the one committed last.
    changed_boxes(buffer->content, face, repaint, pen_colours);
    clip_boxes(repaint, whole);
    for (const Box &box : repaint)
        paint_fills(face, pen_colours, buffer->pixels, width, box);
    buffer->content = face;

    wl_surface_attach(surface.surface, buffer->buffer, 0, 0);
    // The buffer scale is sent only when it has changed since the last commit, together with the
    // buffer it applies to.
    if (surface.scale != surface.committed_scale) {
        wl_surface_set_buffer_scale(surface.surface, surface.scale);
        surface.committed_scale = surface.scale;
    }
    for (const Box &box : damage)
        wl_surface_damage_buffer(surface.surface, box.x, box.y, box.width, box.height);
    wl_surface_commit(surface.surface);
    // The buffer stays busy until the compositor releases it, so unused_buffer will not paint over
    // it.
    buffer->busy = true;
    surface.committed = face;
    surface.unanswered = false;
}

}  // namespace

void background_configured(void *data, std::uint32_t width, std::uint32_t height) {
    // The protocol sends unsigned sizes; larger than INT_MAX is clamped before becoming an int.
    take_size(*static_cast<Surface *>(data), static_cast<int>(std::min<std::uint32_t>(width, INT_MAX)),
              static_cast<int>(std::min<std::uint32_t>(height, INT_MAX)));
}

// The compositor takes the surface back, for instance when its output
// goes; the clock goes on with the others.
void background_closed(void *data) { destroy_surface(static_cast<Surface *>(data)); }

void create_window() {
    window = new_surface();
    window->xdg = xdg_wm_base_get_xdg_surface(wm_base, window->surface);
    xdg_surface_add_listener(window->xdg, &xdg_listener, window);
    // The toplevel role is set up and its title, app id and minimum size are sent before the first
    // commit, which carries no buffer and asks for the first configure.
    window->toplevel = xdg_surface_get_toplevel(window->xdg);
    xdg_toplevel_add_listener(window->toplevel, &toplevel_listener, window);
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (title_time) {
        read_local_time(hour, minute, second);
        // title_minute records the minute shown, so draw_surfaces renames the window only when the
        // minute changes.
        title_minute = hour * 60 + minute;
    }
    set_title(hour, minute);
    std::size_t length = 0;
    char *text = utf8_copy(clock_name != nullptr ? clock_name : program_name, &length);
    xdg_toplevel_set_app_id(window->toplevel, text);
    std::free(text);
    // The compositor is asked not to make the window smaller than the smallest face for this
    // border.
    xdg_toplevel_set_min_size(window->toplevel, smallest_face_size(border),
                              smallest_face_size(border));
    wl_surface_commit(window->surface);
}

void report_missing_outputs() {
    // From here on, a new output that is not wanted causes the missing names to be reported again.
    outputs_known = true;
    std::vector<const char *> missing;
    // Each missing name is listed once, even when -output repeated it.
    for (const char *name : output_names)
        if (!output_exists(name) && !among(missing, name))
            missing.push_back(name);
    if (missing.empty())
        return;
    std::vector<const char *> there;
    for (const Output *output : outputs)
        if (output->done && output->name != nullptr)
            there.push_back(output->name);
    const std::string now =
        there.empty() ? "there is no output now" : "the outputs now are " + listed(there);
    std::fprintf(stderr, "%s: waiting for %s named %s; %s\n", program_name,
                 missing.size() == 1 ? "an output" : "outputs", listed(missing).c_str(),
                 now.c_str());
}

void output_changed(Output &output, bool is_new) {
    // A new output that is not among the names given brings a fresh report of the ones still
    // missing and of the outputs there now.
    if (is_new && outputs_known && !output_names.empty() && !wanted(output))
        report_missing_outputs();
    if (background && output.background == nullptr && wanted(output))
        create_background(output);
    else if (output.background != nullptr && output.background->scale != output.scale) {
        output.background->scale = output.scale;
        start_over(*output.background);
    }
    // The window's scale is worked out again only if it shows on this output.
    if (window != nullptr &&
        std::find(window->entered.begin(), window->entered.end(), &output) != window->entered.end())
        update_window_scale();
}

void output_removed(Output &output) {
    if (output.background != nullptr)
        destroy_surface(output.background);
    // The window drops the output from its list, so its scale no longer counts.
    if (window != nullptr) {
        std::erase(window->entered, &output);
        update_window_scale();
    }
}

void draw_surfaces(bool tick) {
    bool time_read = false;
    int hour = 0;
    int minute = 0;
    int second = 0;
    for (Surface *surface : surfaces) {
        // Between ticks only surfaces with an unanswered configure, a buffer to wait for, or no
        // committed picture are drawn.
        if (!tick && !surface->unanswered && !surface->waiting && surface->committed.count != 0)
            continue;
        // The local time is read at most once per call, so every surface drawn in one pass shows
        // the same time.
        if (!time_read) {
            read_local_time(hour, minute, second);
            time_read = true;
        }
        draw(*surface, hour, minute, second);
    }
    if (tick && title_time && window != nullptr) {
        if (!time_read)
            read_local_time(hour, minute, second);
        // The title changes only when the minute does, not at every tick.
        if (hour * 60 + minute != title_minute) {
            title_minute = hour * 60 + minute;
            set_title(hour, minute);
        }
    }
}

void destroy_surfaces() {
    // destroy_surface removes the surface from the list itself, so taking the last entry each time
    // empties the list.
    while (!surfaces.empty())
        destroy_surface(surfaces.back());
}
