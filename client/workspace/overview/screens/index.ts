// The overview screens, loaded on demand through the overview's entry.
export {
  OverviewScreen,
  type OverviewScreenController,
  type OverviewScreenProps,
} from './overview-screen';
