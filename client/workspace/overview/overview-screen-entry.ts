// The area screen, loaded on demand: the screens' module is its own chunk.
import { lazy } from 'react';

export const OverviewScreen = lazy(() =>
  import('./screens').then((screens) => ({ default: screens.OverviewScreen })),
);
