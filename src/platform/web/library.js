// JavaScript that the browser build's C++ reaches by name.
mergeInto(LibraryManager.library, {
  // SDL's browser audio calls these helpers of Emscripten's without
  // declaring them (Emscripten's own SDL port adds them to every link).
  tumble_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  tumble_sdl_helpers: function() {},
});
