// The area screen, loaded on demand: the screens' module is its own chunk.
import { lazy } from 'react';

export const OperationsScreen = lazy(() =>
  import('./index').then((screens) => ({ default: screens.OperationsScreen })),
);
