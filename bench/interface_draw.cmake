# One frame of a camera's textured cubes and a canvas of labelled buttons, against the frame
# without the canvas.
kitab_benchmark(interface_draw SOURCES interface_draw.cpp LIBS platform_ui bench_support)
