"""Times every operation of the bmplab module on a 4000 x 3000 picture (the
picture of the C++ benchmarks' size), median of 7 runs, beside OpenCV doing
the same work with the same channels in and out, and the time of one call
on an 8 x 8 picture.

    python3 bench/python_bench.py [--threads N]

with the built module on PYTHONPATH (scripts/bench-python.sh sets it). With
--threads, bmplab and OpenCV run on N threads; by default each on every core.
As in the C++ benchmarks, one thread is timed by the process's processor
time, which other work on a busy machine does not inflate, every core by the
clock on the wall; a call on 8 x 8 (one thread whatever the setting) always
by processor time.
"""
import argparse
import statistics
import time

import cv2
import numpy as np

import bmplab

HEIGHT, WIDTH = 3000, 4000
RUNS = 7


def median_seconds(call, runs=RUNS, clock=time.perf_counter):
    times = []
    for _ in range(runs):
        start = clock()
        call()
        times.append(clock() - start)
    return statistics.median(times)


def three(gray):
    return cv2.cvtColor(gray, cv2.COLOR_GRAY2RGB)


def stretched(picture, means):
    # 2t - m in saturating arithmetic, each channel about its own mean.
    return cv2.subtract(cv2.add(picture, picture), np.array(means, np.float64))


def opencv_peers(picture):
    """OpenCV's nearest work for each operation: what it computes, and how."""
    kernel = np.ones((3, 3), np.uint8)
    size = bmplab.result_shape("rotate", HEIGHT, WIDTH, "45")
    turn = cv2.getRotationMatrix2D((0, 0), -45, 1.0)
    turn[:, 2] += (size[1] - WIDTH * 0.7071, 0)
    gray = cv2.cvtColor(picture, cv2.COLOR_RGB2GRAY)
    return {
        "gray": ("cvtColor to gray and back", lambda: three(cv2.cvtColor(picture, cv2.COLOR_RGB2GRAY))),
        "binarize": ("cvtColor, threshold, back",
                     lambda: three(cv2.threshold(cv2.cvtColor(picture, cv2.COLOR_RGB2GRAY), 125, 255,
                                                 cv2.THRESH_BINARY)[1])),
        "brightness": ("add (saturating)", lambda: cv2.add(picture, (100, 100, 100, 0))),
        "negative": ("bitwise_not", lambda: cv2.bitwise_not(picture)),
        "lpf": ("blur 3x3, 3 channels", lambda: cv2.blur(picture, (3, 3))),
        "mpf": ("medianBlur 3, 3 channels", lambda: cv2.medianBlur(picture, 3)),
        "edge": ("Sobel dx+dy, 3 channels", lambda: cv2.Sobel(picture, -1, 1, 1)),
        "dilate": ("dilate 3x3, 3 channels", lambda: cv2.dilate(picture, kernel)),
        "erode": ("erode 3x3, 3 channels", lambda: cv2.erode(picture, kernel)),
        "rotate": ("warpAffine 45, nearest", lambda: cv2.warpAffine(picture, turn, (size[1], size[0]),
                                                                     flags=cv2.INTER_NEAREST,
                                                                     borderValue=(255, 255, 255))),
        "contrast": ("mean, then 2t - m", lambda: stretched(picture, cv2.mean(picture))),
        "gray-contrast": ("gray, mean, 2t - m, back", lambda: three(stretched(gray, cv2.mean(gray)))),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--threads", type=int)
    threads = parser.parse_args().threads
    if threads:
        cv2.setNumThreads(threads)
    clock = time.process_time if threads == 1 else time.perf_counter
    picture = np.random.default_rng(12345).integers(0, 256, (HEIGHT, WIDTH, 3), np.uint8)
    small = picture[:8, :8].copy()
    peers = opencv_peers(picture)
    print(f"{WIDTH} x {HEIGHT}, median of {RUNS}, threads: {threads or 'every core'}")
    print(f"{'operation':<14} {'bmplab ms':>9} {'OpenCV ms':>9} {'ratio':>6}  {'8x8 us':>6}  OpenCV's work")
    for operation in bmplab.OPERATIONS:
        run = operation.function
        bmplab_time = median_seconds(lambda: run(picture, threads=threads), clock=clock)
        what, peer = peers[operation.name]
        peer_time = median_seconds(peer, clock=clock)
        calls = 20000

        def small_calls():
            for _ in range(calls):
                run(small)
        small_time = median_seconds(small_calls, clock=time.process_time) / calls
        print(f"{operation.name:<14} {bmplab_time * 1e3:9.1f} {peer_time * 1e3:9.1f} {bmplab_time / peer_time:6.2f}"
              f"  {small_time * 1e6:6.2f}  {what}")


if __name__ == "__main__":
    main()
