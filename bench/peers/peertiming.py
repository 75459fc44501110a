"""What the peer scripts share: the median of timed runs, in milliseconds."""
import statistics
import time


def median_ms(runs, work):
    """Runs `work` `runs` times and returns the median of its wall-clock times."""
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        work()
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)
