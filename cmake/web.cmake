# The browser build, configured with emcmake over the web toolchain (scripts/install-web-toolchain).
# The targets the native build takes from the system stand here over what that toolchain built:
# SDL2 and its libraries from VT_WEB_PREFIX, linked as archives by path (a -l name makes emcc reach
# for one of its "ports", which download from elsewhere); nanosvg in place of librsvg; the page's
# fetch() in place of libcurl. The assets come from a native build's asset folder (VT_WEB_ASSETS),
# where the authoring tools put what they make.
set(VT_WEB_PREFIX "$ENV{VT_WEB_PREFIX}" CACHE PATH "Where the web toolchain installed SDL2 and its libraries")
set(VT_WEB_ASSETS "" CACHE PATH "A native build's asset folder, e.g. build/release/assets")
if(NOT EXISTS "${VT_WEB_PREFIX}/lib/libSDL2.a")
    message(FATAL_ERROR "no SDL2 for the browser in VT_WEB_PREFIX='${VT_WEB_PREFIX}': run scripts/install-web-toolchain")
endif()
if(NOT IS_DIRECTORY "${VT_WEB_ASSETS}/Sounds")
    message(FATAL_ERROR "VT_WEB_ASSETS='${VT_WEB_ASSETS}' is not a built asset folder (build the native app first)")
endif()

# Threads need shared memory throughout: every object is built for it. The code throws and
# catches (bad script lines, options, files): emscripten's prebuilt libraries carry JavaScript-
# based exceptions.
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)

# nlohmann's JSON is header-only: its headers, copied apart from the machine's other headers.
file(COPY /usr/include/nlohmann DESTINATION "${PROJECT_BINARY_DIR}/web-include")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${PROJECT_BINARY_DIR}/web-include")
add_library(Threads::Threads INTERFACE IMPORTED)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE "${VT_WEB_PREFIX}/include/SDL2" "${VT_WEB_PREFIX}/include")
foreach(lib SDL2_mixer SDL2_ttf SDL2_image freetype SDL2)
    target_link_libraries(PkgConfig::SDL2 INTERFACE "${VT_WEB_PREFIX}/lib/lib${lib}.a")
endforeach()
# No librsvg: the SVG decoder is nanosvg's (third_party/nanosvg).
add_library(vt_api_RSVG INTERFACE IMPORTED)
add_library(vt_api_CURL INTERFACE IMPORTED)
# SDL2_mixer and SDL2_image are linked above, not opened on first use.
add_library(vt_api_MIXER INTERFACE IMPORTED)
add_library(vt_api_IMAGE INTERFACE IMPORTED)

# vt_web_targets(): after app/, the page's build (app/volleytone.js, .wasm, .data) and the headless
# runner for node (app/volleytone-node.js), which plays scripts on the real file system.
function(vt_web_targets)
    vt_layer(vt_backend_web DIRS engine/backends/web LIBS vt_engine PkgConfig::SDL2)
    set(link_common
        -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sMAXIMUM_MEMORY=2GB -sSTACK_SIZE=1MB
        # Growth with threads slows JavaScript's views of the heap, which the game's page code
        # touches only per call, not per pixel: the trade is made knowingly.
        -Wno-pthreads-mem-growth
        # The picture worker, the services' upload workers and spare ones.
        -sPTHREAD_POOL_SIZE=8 -sEXIT_RUNTIME=1
        "--js-library=${PROJECT_SOURCE_DIR}/web/volleytone_lib.js" -sEXPORTED_RUNTIME_METHODS=callMain)

    get_target_property(app_sources volleytone SOURCES)
    list(TRANSFORM app_sources PREPEND "${PROJECT_SOURCE_DIR}/app/")
    target_sources(volleytone PRIVATE "${PROJECT_SOURCE_DIR}/web/browser_storage.cpp")
    vt_include_root(volleytone PRIVATE app web/browser_storage.hpp)
    target_link_libraries(volleytone PRIVATE vt_backend_web)
    set_property(TARGET volleytone PROPERTY COMPILE_DEFINITIONS VT_DEFAULT_ASSET_ROOT="/assets" VT_BROWSER_PAGE)
    target_link_options(volleytone PRIVATE ${link_common} -sENVIRONMENT=web,worker -lidbfs.js
        -sEXPORTED_FUNCTIONS=_main,_vt_device_motion,_vt_storage_stored,_vt_storage_refused
        -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2 -sGL_ENABLE_GET_PROC_ADDRESS=1
        "--preload-file=${VT_WEB_ASSETS}@/assets" "--pre-js=${PROJECT_SOURCE_DIR}/web/pre.js"
        # SDL_mixer's device is the page's ring player where it runs (engine/backends/web/worklet_audio_device.hpp).
        "--pre-js=${PROJECT_SOURCE_DIR}/web/worklet_audio.js"
        -Wl,--wrap=SDL_OpenAudioDevice,--wrap=SDL_PauseAudioDevice,--wrap=SDL_LockAudioDevice
        -Wl,--wrap=SDL_UnlockAudioDevice,--wrap=SDL_CloseAudioDevice
        # The fonts the text cache opens, at the paths it opens them by.
        "--preload-file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
        "--preload-file=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
    set_property(TARGET volleytone APPEND PROPERTY LINK_DEPENDS
        "${PROJECT_SOURCE_DIR}/web/volleytone_lib.js" "${PROJECT_SOURCE_DIR}/web/pre.js"
        "${PROJECT_SOURCE_DIR}/web/worklet_audio.js")
    # scripts/build-web touches it when an asset changed, so the package is made again.
    if(EXISTS "${VT_WEB_ASSETS}.stamp")
        set_property(TARGET volleytone APPEND PROPERTY LINK_DEPENDS "${VT_WEB_ASSETS}.stamp")
    endif()

    add_executable(volleytone-node ${app_sources})
    vt_include_root(volleytone-node PRIVATE app)
    target_link_libraries(volleytone-node PRIVATE vt_content vt_backend_headless vt_backend_sdl vt_backend_web)
    target_compile_definitions(volleytone-node PRIVATE VT_DEFAULT_ASSET_ROOT="${VT_WEB_ASSETS}")
    target_link_options(volleytone-node PRIVATE ${link_common} -sENVIRONMENT=node -sNODERAWFS=1
        -sEXPORTED_FUNCTIONS=_main,_vt_device_motion)
    set_property(TARGET volleytone-node APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/web/volleytone_lib.js")

    # The page beside the build's output (copied again whenever it changes).
    configure_file("${PROJECT_SOURCE_DIR}/web/index.html" "${PROJECT_BINARY_DIR}/app/index.html" COPYONLY)
endfunction()
