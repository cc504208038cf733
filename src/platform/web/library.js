// JavaScript that the browser build's C++ reaches by name.
mergeInto(LibraryManager.library, {
  // SDL's browser audio calls these helpers of Emscripten's without
  // declaring them (Emscripten's own SDL port adds them to every link).
  tumble_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  tumble_sdl_helpers: function() {},

  // Emscripten's own, but for two things that cost the first frame time: a
  // size the canvas has already is not set again, and the 1 x 1 size SDL
  // sets while it makes its window, to see whether the page's style sizes
  // the canvas, is skipped once the canvas has a size of its own (the
  // page's style sizes it, so the answer is the same). Each size change of
  // a canvas with a WebGL context makes its buffers anew: tens of
  // milliseconds with anti-aliasing at a phone's pixel density, and the
  // page made the context at the canvas's full size already
  // (early_start.js).
  emscripten_set_canvas_element_size__deps: ['$findCanvasEventTarget'],
  emscripten_set_canvas_element_size__sig: 'iiii',
  emscripten_set_canvas_element_size: function(target, width, height) {
    var canvas = findCanvasEventTarget(target);
    if (!canvas) return {{{ cDefine('EMSCRIPTEN_RESULT_UNKNOWN_TARGET') }}};
    if (width === 1 && height === 1 && canvas.width > 1 && canvas.height > 1) return {{{ cDefine('EMSCRIPTEN_RESULT_SUCCESS') }}};
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    return {{{ cDefine('EMSCRIPTEN_RESULT_SUCCESS') }}};
  },
});
