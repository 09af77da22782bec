// Stroke output as the API gives it, {starts, points}: polyline k is the points from
// starts[k] up to the next start, stored as x, y pairs. The one walker over it that every
// drawing of the page uses.

/** For each polyline, the range of its points: {first, end}, end exclusive. */
export function* polylineRanges({ starts, points }) {
  const count = points.length / 2;
  for (let k = 0; k < starts.length; ++k) {
    yield { first: starts[k], end: k + 1 < starts.length ? starts[k + 1] : count };
  }
}
