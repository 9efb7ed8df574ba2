// The area screen, loaded on demand: the screens' module is its own chunk.
import { lazy } from 'react';

export const ArchiveScreen = lazy(() =>
  import('./screens').then((screens) => ({ default: screens.ArchiveScreen })),
);
