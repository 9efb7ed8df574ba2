// The folded "Details für den Support": a hint and the failure reference.

export interface DetailsDisclosureProps {
  readonly hint?: string | null;
  readonly reference?: string | null;
  readonly label?: string;
}

export function DetailsDisclosure({
  hint = null,
  reference = null,
  label = 'Details für den Support',
}: DetailsDisclosureProps) {
  if (hint === null && reference === null) return null;
  return (
    <details className="access-details">
      <summary>{label}</summary>
      {hint !== null && <p className="access-hint">{hint}</p>}
      {reference !== null && (
        <p className="access-reference">
          Referenz: <code>{reference}</code>
        </p>
      )}
    </details>
  );
}
