// The header shared by the area screens: a short upper-case eyebrow line over
// the area's level-1 heading.

export interface AreaHeaderProps {
  readonly eyebrow: string;
  readonly title: string;
}

export function AreaHeader({ eyebrow, title }: AreaHeaderProps) {
  return (
    <header className="topbar">
      <p className="eyebrow">{eyebrow}</p>
      <h1>{title}</h1>
    </header>
  );
}
