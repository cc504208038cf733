/* Loaded into the game with LD_PRELOAD by bench/first-frame: notes the moment
 * the first picture reaches the window. Mesa's software GL (under Xvfb)
 * presents every frame with XShmPutImage or XPutImage, whether by swapping
 * or by copying part of the back buffer; the first return from either is
 * the first presented frame. The moment (CLOCK_MONOTONIC, milliseconds) is
 * appended to the file FIRST_PRESENT_OUT. The program itself is not changed,
 * so an older build is measured the same way. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static int noted;

static void note(void) {
    if (noted++) return;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* file = getenv("FIRST_PRESENT_OUT");
    FILE* out = file ? fopen(file, "a") : NULL;
    if (!out) return;
    fprintf(out, "%.3f\n", (double)now.tv_sec * 1e3 + (double)now.tv_nsec / 1e6);
    fclose(out);
}

typedef int (*PutImage)(void*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned);
typedef int (*ShmPutImage)(void*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned, int);

int XPutImage(void* display, unsigned long drawable, void* gc, void* image, int sx, int sy, int dx, int dy,
              unsigned width, unsigned height) {
    static PutImage real;
    if (!real) real = (PutImage)dlsym(RTLD_NEXT, "XPutImage");
    int result = real(display, drawable, gc, image, sx, sy, dx, dy, width, height);
    note();
    return result;
}

int XShmPutImage(void* display, unsigned long drawable, void* gc, void* image, int sx, int sy, int dx, int dy,
                 unsigned width, unsigned height, int sendEvent) {
    static ShmPutImage real;
    if (!real) real = (ShmPutImage)dlsym(RTLD_NEXT, "XShmPutImage");
    int result = real(display, drawable, gc, image, sx, sy, dx, dy, width, height, sendEvent);
    note();
    return result;
}
