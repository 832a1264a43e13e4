# tavlo_layer(target CORE|GUI): the highest Qt layer a library's own sources may include. Qt's include
# root is on every Qt target's path, so <QtWidgets/QWidget> would compile wherever Qt Gui does; a
# folder searched before Qt's (-I before -isystem) holds the one header that every header of a higher
# module includes first, and that header stops the compile. It is private to the library: the layers
# that link it keep their own reach.
# SPDX-License-Identifier: MIT
function(tavlo_layer target layer)
    if(layer STREQUAL "CORE")
        target_include_directories(${target} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/layers/core)
    elseif(layer STREQUAL "GUI")
        target_include_directories(${target} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/layers/gui)
    else()
        message(FATAL_ERROR "tavlo_layer(${target} ${layer}): the layer is CORE or GUI")
    endif()
endfunction()
