#include "run.h"

#include "canvas.h"
#include "options.h"
#include "output.h"
#include "program.h"
#include "quadface.h"
#include "writers.h"

void run_image(int argc, char **argv) {
    start_program(argc, argv);
    start_options(argc, argv);
    parse_options();
    alloc_canvas();

    ShownTime time;
    time_to_show(time.hour, time.minute, time.second);

    // Drawn before the output is opened: a run that fails never creates or
    // truncates the output file.
    face_draw(time.hour, time.minute, time.second, image_width, image_height, image_border);

    std::FILE *out = open_output();
    close_output(write_image(out, time));
}
